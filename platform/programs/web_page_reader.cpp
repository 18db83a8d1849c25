// web-page-reader: the helper the web view reads each page in (see PageReadingProcess), on its standard input, a
// socket both ways carrying frames, until the program closes it or ends it.
#include "ui/web/PageReadingProcess.h"

#include <unistd.h>

int main() { return ui::PageReadingProcess::serve(STDIN_FILENO); }
