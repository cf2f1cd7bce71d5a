/*
 * Turns off newline translation on the standard streams, so "\n" is not written as "\r\n".
 */
#include "platform/StandardStreams.h"

#include <cstdio>
#include <initializer_list>

#include <fcntl.h>
#include <io.h>

namespace quillon {

void keepStandardStreamsBinary()
{
    for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
}

} // namespace quillon
