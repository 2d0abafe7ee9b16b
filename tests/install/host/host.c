/* A host program of the installed library: it is built against the installed header and
 * library only, and checks that the library was loaded with it. It calls into the library, so
 * that a linker dropping unused libraries (the default of some compilers) keeps it. */
#define _GNU_SOURCE
#include <link.h>
#include <lumora/lumora.h>
#include <stdio.h>
#include <string.h>

static int note_lumora(struct dl_phdr_info* info, size_t size, void* found) {
    (void)size;
    if (strstr(info->dlpi_name, "liblumora.so") != NULL) *(int*)found = 1;
    return 0;
}

static char keep_going(float fraction, void* user) {
    (void)user;
    return fraction > 1.0f;
}

int main(void) {
    int found = 0;
    LM_ProgressProc progress = keep_going;
    LM_DisposeButton(NULL);
    dl_iterate_phdr(note_lumora, &found);
    if (!found) {
        fprintf(stderr, "liblumora.so was not loaded with the host\n");
        return 1;
    }
    return progress(1.0f, NULL);
}
