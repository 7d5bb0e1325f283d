/* Yardstick (a): the least a reader of a plain log must do. Reads the file
 * in 64 KiB read()s, counts the lines and the lines holding "google.", and
 * prints both. Only whole lines are searched; the unfinished line at the end
 * of a chunk moves to the front of the buffer and is searched once it ends,
 * so a hit across a chunk border still counts. A last line without '\n'
 * counts too. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kChunk = 64 * 1024 };

static const char kHost[] = "google.";

static long long lines, hits;

/* [p, end) holds whole lines, each ending in '\n'. */
static void CountWholeLines(const char* p, const char* end)
{
    const char* q = p;
    while ((q = memchr(q, '\n', (size_t)(end - q))) != NULL) {
        ++lines;
        ++q;
    }
    while (p < end) {
        const char* hit = memmem(p, (size_t)(end - p), kHost, sizeof kHost - 1);
        if (hit == NULL) break;
        ++hits;
        p = (const char*)memchr(hit, '\n', (size_t)(end - hit)) + 1;
    }
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) {
        perror(argv[1]);
        return 1;
    }
    size_t capacity = 2 * kChunk;
    char* buffer = malloc(capacity);
    size_t carry = 0; /* bytes of the unfinished line at the buffer's start */
    if (buffer == NULL) return 1;
    for (;;) {
        if (capacity - carry < kChunk) { /* a line longer than a chunk */
            capacity *= 2;
            buffer = realloc(buffer, capacity);
            if (buffer == NULL) return 1;
        }
        ssize_t got = read(fd, buffer + carry, kChunk);
        if (got < 0) {
            perror(argv[1]);
            return 1;
        }
        if (got == 0) break;
        char* end = buffer + carry + got;
        char* last = memrchr(buffer + carry, '\n', (size_t)got);
        if (last == NULL) {
            carry += (size_t)got;
            continue;
        }
        CountWholeLines(buffer, last + 1);
        carry = (size_t)(end - (last + 1));
        memmove(buffer, last + 1, carry);
    }
    if (carry > 0) {
        buffer[carry] = '\n';
        CountWholeLines(buffer, buffer + carry + 1);
    }
    printf("lines %lld\nwith-host %lld\n", lines, hits);
    free(buffer);
    close(fd);
    return 0;
}
