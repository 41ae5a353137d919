/* The least a conversion into a zlib wrapper can do, on one core: read the
   plain archive whole, deflate it with zlib at the parameters asrkit pins
   (level 6, a 32 KiB window, memLevel 8) into one buffer, as one AsuraZlb
   stream or as AsuraZbb blocks of 128 KiB one after another, write the
   result to a new file and sync it.

     floor_deflate IN OUT zlb|zbb */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

enum { kBlock = 128 * 1024 };

static void PutLE32(unsigned char* at, uint32_t value) { memcpy(at, &value, 4); }

/* Deflates `in_size` bytes into `out` as one zlib stream; its size, or 0. */
static size_t Deflate(z_stream* z, const unsigned char* in, size_t in_size, unsigned char* out,
                      size_t room) {
  if (deflateReset(z) != Z_OK) return 0;
  z->next_in = (Bytef*)in;
  z->avail_in = (uInt)in_size;
  z->next_out = out;
  z->avail_out = (uInt)room;
  if (deflate(z, Z_FINISH) != Z_STREAM_END) return 0;
  return room - z->avail_out;
}

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const int zlb = strcmp(argv[3], "zlb") == 0;
  if (!zlb && strcmp(argv[3], "zbb") != 0) return 2;
  const int in = open(argv[1], O_RDONLY);
  struct stat info;
  if (in < 0 || fstat(in, &info) != 0) return 1;
  const size_t size = (size_t)info.st_size;
  unsigned char* image = malloc(size + 1);
  if (image == NULL) return 1;
  size_t got = 0;
  while (got < size) {
    const ssize_t n = read(in, image + got, size - got);
    if (n <= 0) return 1;
    got += (size_t)n;
  }
  close(in);

  z_stream z;
  memset(&z, 0, sizeof z);
  if (deflateInit2(&z, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return 1;
  const size_t blocks = zlb ? 1 : (size + kBlock - 1) / kBlock;
  const size_t room = 20 + blocks * (8 + deflateBound(&z, zlb ? size : kBlock));
  unsigned char* out = malloc(room);
  if (out == NULL) return 1;
  size_t put = 0;
  if (zlb) {
    const size_t stream = Deflate(&z, image, size, out + 20, room - 20);
    if (stream == 0) return 1;
    memcpy(out, "AsuraZlb", 8);
    PutLE32(out + 8, 0);
    PutLE32(out + 12, (uint32_t)stream);
    PutLE32(out + 16, (uint32_t)size);
    put = 20 + stream;
  } else {
    memcpy(out, "AsuraZbb", 8);
    PutLE32(out + 8, 0);
    PutLE32(out + 12, (uint32_t)size);
    put = 16;
    for (size_t done = 0; done < size; done += kBlock) {
      const size_t inflated = size - done < kBlock ? size - done : kBlock;
      const size_t stream = Deflate(&z, image + done, inflated, out + put + 8, room - put - 8);
      if (stream == 0) return 1;
      PutLE32(out + put, (uint32_t)stream);
      PutLE32(out + put + 4, (uint32_t)inflated);
      put += 8 + stream;
    }
  }
  deflateEnd(&z);
  free(image);

  const int fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return 1;
  size_t written = 0;
  while (written < put) {
    const ssize_t n = write(fd, out + written, put - written);
    if (n <= 0) return 1;
    written += (size_t)n;
  }
  if (fsync(fd) != 0 || close(fd) != 0) return 1;
  printf("Saved.\n");
  free(out);
  return 0;
}
