/* Yardstick (e): the least a reader of a zstd log must do. Reads the file in
 * 64 KiB blocks, decodes every frame with libzstd into a 256 KiB buffer that
 * is thrown away, and prints the decoded byte count. */
#include <stdio.h>
#include <zstd.h>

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
    ZSTD_DCtx* context = ZSTD_createDCtx();
    ZSTD_inBuffer in = {input, 0, 0};
    long long decoded = 0;
    /* A full output buffer may leave output behind: drain it before reading on. */
    int full = 0;
    for (;;) {
        if (in.pos == in.size && full == 0) {
            in.size = fread(input, 1, kInput, file);
            in.pos = 0;
            if (in.size == 0) break;
        }
        ZSTD_outBuffer out = {output, kOutput, 0};
        const size_t code = ZSTD_decompressStream(context, &out, &in);
        decoded += (long long)out.pos;
        full = out.pos == out.size;
        if (ZSTD_isError(code)) {
            fprintf(stderr, "%s: ZSTD_decompressStream: %s\n", argv[1], ZSTD_getErrorName(code));
            return 1;
        }
    }
    printf("decoded %lld\n", decoded);
    ZSTD_freeDCtx(context);
    fclose(file);
    return 0;
}
