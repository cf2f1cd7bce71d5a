/* Verifies each filing named on the command line with the C interface and prints its JSON
 * report, one object a line, as quillon-cli verify --json does. With --van-stdin the VAN of
 * sealed filings is the first line of standard input.
 *
 *   cc verify.c $(pkg-config --cflags --libs quillon) -o verify
 *   ./verify samples/clean/76397250.C01 */
#include <quillon/quillon.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    char van[128] = "";
    int first = 1, worst = 0;
    if (argc > 1 && strcmp(argv[1], "--van-stdin") == 0) {
        if (fgets(van, sizeof van, stdin)) van[strcspn(van, "\r\n")] = '\0';
        first = 2;
    }
    for (int i = first; i < argc; ++i) {
        char *json = NULL;
        const int status = quillon_verify_file(argv[i], van[0] ? van : NULL, &json);
        if (json) puts(json);
        quillon_free(json);
        if (status > worst) worst = status;
    }
    return worst;
}
