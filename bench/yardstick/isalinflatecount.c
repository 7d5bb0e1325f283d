/* Yardstick (b'): yardstick (b) with ISA-L's inflate in place of zlib's.
 * Reads the file in 64 KiB blocks, inflates every member (header parsed,
 * CRC-32 and length checked by ISA-L) into a 256 KiB buffer that is thrown
 * away, and prints the inflated byte count. */
#include <isa-l/igzip_lib.h>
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
    static unsigned char input[kInput], output[kOutput];
    static struct inflate_state state;
    isal_inflate_init(&state);
    state.crc_flag = ISAL_GZIP;
    long long inflated = 0;
    /* A full output buffer may leave output behind: drain it before reading on. */
    int full = 0;
    for (;;) {
        if (state.avail_in == 0 && full == 0) {
            state.avail_in = (uint32_t)fread(input, 1, kInput, file);
            state.next_in = input;
            if (state.avail_in == 0) break;
        }
        state.next_out = output;
        state.avail_out = kOutput;
        const int code = isal_inflate(&state);
        inflated += kOutput - state.avail_out;
        full = state.avail_out == 0;
        if (code != ISAL_DECOMP_OK) {
            fprintf(stderr, "%s: isal_inflate: error %d\n", argv[1], code);
            return 1;
        }
        if (state.block_state == ISAL_BLOCK_FINISH) {
            /* Another member may follow: start over on the rest of the input. */
            uint8_t* next = state.next_in;
            uint32_t avail = state.avail_in;
            isal_inflate_reset(&state);
            state.crc_flag = ISAL_GZIP;
            state.next_in = next;
            state.avail_in = avail;
        }
    }
    printf("inflated %lld\n", inflated);
    fclose(file);
    return 0;
}
