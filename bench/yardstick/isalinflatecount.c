/* Yardstick (b'): yardstick (b) with ISA-L's inflate in place of zlib's.
 * Reads each file named, one after the other, in 64 KiB blocks, inflates
 * every member (header parsed, CRC-32 and length checked by ISA-L) into a
 * 256 KiB buffer that is thrown away, and prints the inflated byte count of
 * all. A file that is not gzip (the newest logs of a rotated set) is only
 * read, its bytes counted as they are. */
#include <isa-l/igzip_lib.h>
#include <stdio.h>
#include <string.h>

enum { kInput = 64 * 1024, kOutput = 256 * 1024 };

static unsigned char input[kInput], output[kOutput];
static struct inflate_state state;

/* The bytes the file holds, or inflates to; -1 on an error. */
static long long Count(const char* name)
{
    FILE* file = fopen(name, "rb");
    if (file == NULL) {
        perror(name);
        return -1;
    }
    long long counted = 0;
    size_t got = fread(input, 1, kInput, file);
    if (got < 2 || input[0] != 0x1F || input[1] != 0x8B) {
        do counted += (long long)got;
        while ((got = fread(input, 1, kInput, file)) > 0);
        fclose(file);
        return counted;
    }
    isal_inflate_init(&state);
    state.crc_flag = ISAL_GZIP;
    state.next_in = input;
    state.avail_in = (uint32_t)got;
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
        counted += kOutput - state.avail_out;
        full = state.avail_out == 0;
        if (code != ISAL_DECOMP_OK) {
            fprintf(stderr, "%s: isal_inflate: error %d\n", name, code);
            fclose(file);
            return -1;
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
    fclose(file);
    return counted;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return 2;
    }
    long long inflated = 0;
    for (int i = 1; i < argc; ++i) {
        const long long counted = Count(argv[i]);
        if (counted < 0) return 1;
        inflated += counted;
    }
    printf("inflated %lld\n", inflated);
    return 0;
}
