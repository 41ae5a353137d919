/* The least an import of one chunk can do: read the archive whole, read the
   chunk file, put it over chunk 1 in memory (the file has chunk 1's length),
   write the result to a new file and sync it. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static unsigned char* ReadWhole(const char* path, size_t* size) {
  const int fd = open(path, O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) return NULL;
  *size = (size_t)info.st_size;
  unsigned char* bytes = malloc(*size + 1);
  size_t got = 0;
  while (bytes != NULL && got < *size) {
    const ssize_t n = read(fd, bytes + got, *size - got);
    if (n <= 0) return NULL;
    got += (size_t)n;
  }
  close(fd);
  return bytes;
}

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  size_t size = 0, chunk_size = 0;
  unsigned char* image = ReadWhole(argv[1], &size);
  unsigned char* chunk = ReadWhole(argv[2], &chunk_size);
  if (image == NULL || chunk == NULL || size < 16) return 1;
  int32_t length;
  memcpy(&length, image + 12, 4);
  if ((size_t)length != chunk_size || 8 + chunk_size > size) return 1;
  memcpy(image + 8, chunk, chunk_size);
  const int fd = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return 1;
  size_t put = 0;
  while (put < size) {
    const ssize_t n = write(fd, image + put, size - put);
    if (n <= 0) return 1;
    put += (size_t)n;
  }
  if (fsync(fd) != 0 || close(fd) != 0) return 1;
  printf("Saved.\n");
  free(image);
  free(chunk);
  return 0;
}
