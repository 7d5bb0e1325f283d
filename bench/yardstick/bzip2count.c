/* Yardstick (d): the least a reader of a bzip2 log must do. Reads the file
 * in 64 KiB blocks, decodes every stream with libbz2 into a 256 KiB buffer
 * that is thrown away, and prints the decoded byte count. */
#include <bzlib.h>
#include <stdio.h>
#include <string.h>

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
    static char input[kInput], output[kOutput];
    bz_stream stream;
    memset(&stream, 0, sizeof stream);
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return 1;
    long long decoded = 0;
    /* A full output buffer may leave output behind: drain it before reading on. */
    int full = 0;
    for (;;) {
        if (stream.avail_in == 0 && full == 0) {
            stream.avail_in = (unsigned)fread(input, 1, kInput, file);
            stream.next_in = input;
            if (stream.avail_in == 0) break;
        }
        stream.next_out = output;
        stream.avail_out = kOutput;
        const int code = BZ2_bzDecompress(&stream);
        decoded += kOutput - stream.avail_out;
        full = stream.avail_out == 0;
        if (code == BZ_STREAM_END) {
            /* Another stream may follow: start over on the rest of the input. */
            char* next = stream.next_in;
            unsigned avail = stream.avail_in;
            BZ2_bzDecompressEnd(&stream);
            memset(&stream, 0, sizeof stream);
            if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return 1;
            stream.next_in = next;
            stream.avail_in = avail;
        } else if (code != BZ_OK) {
            fprintf(stderr, "%s: BZ2_bzDecompress: error %d\n", argv[1], code);
            return 1;
        }
    }
    printf("decoded %lld\n", decoded);
    BZ2_bzDecompressEnd(&stream);
    fclose(file);
    return 0;
}
