/* The least a check can do: read the whole file into one buffer and walk its
   chunks, counting them, with the bounds tests that keep the walk inside the
   buffer. Prints the count. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) return 1;
  const size_t size = (size_t)info.st_size;
  unsigned char* image = malloc(size + 1);
  if (image == NULL) return 1;
  size_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, image + got, size - got);
    if (n <= 0) return 1;
    got += (size_t)n;
  }
  close(fd);
  if (size < 8 || memcmp(image, "Asura   ", 8) != 0) return 1;
  int64_t p = 8;
  long count = 0;
  for (;;) {
    if (p + 8 > (int64_t)size) return 1;
    int32_t length;
    memcpy(&length, image + p + 4, 4);
    if (length < 8 || p + length > (int64_t)size) return 1;
    p += length;
    ++count;
    if (!(p + 4 < (int64_t)size && (image[p] | image[p + 1] | image[p + 2]) != 0)) break;
  }
  printf("%s: %ld chunks\n", argv[1], count);
  free(image);
  return 0;
}
