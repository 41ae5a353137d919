/* The least a check of a compressed archive can do, on one core: read the
   whole file into one buffer, inflate it with zlib into a buffer of the
   declared size (an AsuraZlb's one stream, or an AsuraZbb's blocks one after
   another), then walk the chunks as floor_check does. Prints the count. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

static uint32_t LE32(const unsigned char* at) {
  uint32_t value;
  memcpy(&value, at, 4);
  return value;
}

/* Inflates `in_size` bytes into exactly `out_size`; 0 when that worked. */
static int Inflate(const unsigned char* in, uint32_t in_size, unsigned char* out,
                   uint32_t out_size) {
  uLongf made = out_size;
  return uncompress(out, &made, in, in_size) != Z_OK || made != out_size;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) return 1;
  const size_t file_size = (size_t)info.st_size;
  unsigned char* file = malloc(file_size + 1);
  if (file == NULL) return 1;
  size_t got = 0;
  while (got < file_size) {
    const ssize_t n = read(fd, file + got, file_size - got);
    if (n <= 0) return 1;
    got += (size_t)n;
  }
  close(fd);

  if (file_size < 16) return 1;
  const int zlb = memcmp(file, "AsuraZlb", 8) == 0;
  if (!zlb && memcmp(file, "AsuraZbb", 8) != 0) return 1;
  const size_t size = zlb ? LE32(file + 16) : LE32(file + 12);
  unsigned char* image = malloc(size + 1);
  if (image == NULL) return 1;
  if (zlb) {
    const uint32_t compressed = LE32(file + 12);
    if (20 + (size_t)compressed > file_size) return 1;
    if (Inflate(file + 20, compressed, image, (uint32_t)size)) return 1;
  } else {
    size_t at = 16, done = 0;
    while (done < size) {
      if (at + 8 > file_size) return 1;
      const uint32_t compressed = LE32(file + at), inflated = LE32(file + at + 4);
      at += 8;
      if (at + compressed > file_size || done + inflated > size) return 1;
      if (Inflate(file + at, compressed, image + done, inflated)) return 1;
      at += compressed;
      done += inflated;
    }
  }
  free(file);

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
