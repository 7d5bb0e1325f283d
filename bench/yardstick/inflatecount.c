/* Yardstick (b): the least a reader of a gzip log must do. Reads the file
 * in 64 KiB blocks, inflates it (every member, as gzip -d would) into a
 * 256 KiB buffer that is thrown away, and prints the inflated byte count. */
#include <stdio.h>
#include <string.h>
#include <zlib.h>

enum { kInput = 64 * 1024, kOutput = 256 * 1024 };

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    FILE* file = fopen(argv[1], "rb");
    if (file == NULL) {
        perror(argv[1]);
        return 1;
    }
    static unsigned char input[kInput], output[kOutput];
    z_stream stream;
    memset(&stream, 0, sizeof stream);
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return 1;
    long long inflated = 0;
    int code = Z_OK;
    for (;;) {
        if (stream.avail_in == 0) {
            stream.avail_in = (uInt)fread(input, 1, kInput, file);
            stream.next_in = input;
            if (stream.avail_in == 0) break;
        }
        stream.next_out = output;
        stream.avail_out = kOutput;
        code = inflate(&stream, Z_NO_FLUSH);
        inflated += kOutput - stream.avail_out;
        if (code == Z_STREAM_END) {
            code = inflateReset(&stream); /* another member may follow */
        } else if (code != Z_OK && code != Z_BUF_ERROR) {
            fprintf(stderr, "%s: inflate: %s\n", argv[1], stream.msg ? stream.msg : "error");
            return 1;
        }
    }
    printf("inflated %lld\n", inflated);
    inflateEnd(&stream);
    fclose(file);
    return 0;
}
