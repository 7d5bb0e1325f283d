/* Yardstick (c): the least a reader of an xz log must do. Reads the file in
 * 64 KiB blocks, decodes every stream with liblzma into a 256 KiB buffer that
 * is thrown away, and prints the decoded byte count. */
#include <lzma.h>
#include <stdio.h>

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
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_stream_decoder(&stream, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK) return 1;
    long long decoded = 0;
    lzma_action action = LZMA_RUN;
    for (;;) {
        if (stream.avail_in == 0 && action == LZMA_RUN) {
            stream.avail_in = fread(input, 1, kInput, file);
            stream.next_in = input;
            if (stream.avail_in == 0) action = LZMA_FINISH;
        }
        stream.next_out = output;
        stream.avail_out = kOutput;
        const lzma_ret code = lzma_code(&stream, action);
        decoded += kOutput - stream.avail_out;
        if (code == LZMA_STREAM_END) break;
        if (code != LZMA_OK) {
            fprintf(stderr, "%s: lzma_code: error %d\n", argv[1], (int)code);
            return 1;
        }
    }
    printf("decoded %lld\n", decoded);
    lzma_end(&stream);
    fclose(file);
    return 0;
}
