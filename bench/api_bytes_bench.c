/* The C interface over many small filings held in memory: reads every file named (not
 * timed), then verifies each with quillon_verify_bytes one after the other, writes its JSON
 * line to standard output, and prints the seconds the verifying took on standard error. */
#include <quillon/quillon.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static char *readAll(const char *path, size_t *size)
{
    FILE *f = fopen(path, "rb");
    if (!f) return NULL;
    size_t cap = 1 << 16, n = 0, got;
    char *bytes = malloc(cap);
    while (bytes && (got = fread(bytes + n, 1, cap - n, f)) > 0) {
        n += got;
        if (n == cap) bytes = realloc(bytes, cap *= 2);
    }
    fclose(f);
    *size = n;
    return bytes;
}

int main(int argc, char **argv)
{
    const int count = argc - 1;
    char **data = calloc((size_t)count + 1, sizeof *data);
    size_t *sizes = calloc((size_t)count + 1, sizeof *sizes);
    for (int i = 0; i < count; ++i) {
        if (!(data[i] = readAll(argv[i + 1], &sizes[i]))) {
            fprintf(stderr, "cannot read %s\n", argv[i + 1]);
            return 2;
        }
    }
    struct timespec from, to;
    clock_gettime(CLOCK_MONOTONIC, &from);
    int worst = 0;
    for (int i = 0; i < count; ++i) {
        char *json = NULL;
        const int status = quillon_verify_bytes(data[i], sizes[i], argv[i + 1], NULL, &json);
        if (json) {
            fputs(json, stdout);
            fputc('\n', stdout);
        }
        quillon_free(json);
        if (status > worst) worst = status;
    }
    fflush(stdout);
    clock_gettime(CLOCK_MONOTONIC, &to);
    fprintf(stderr, "%.3f\n", (double)(to.tv_sec - from.tv_sec) + (double)(to.tv_nsec - from.tv_nsec) / 1e9);
    for (int i = 0; i < count; ++i) free(data[i]);
    free(data);
    free(sizes);
    return worst;
}
