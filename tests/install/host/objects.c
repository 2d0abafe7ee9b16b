/* A plain C99 host that drives every object export of the installed library, also with NULL,
 * disposed and wrong-kind handles, and checks what it can read back. */
#include <lumora/lumora.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Count of failed checks; main exits with 1 when it is non-zero. */
static int failures = 0;

/* Reports a failing check on stderr and carries on, so a single run lists every failure. */
static void check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "failed: %s\n", what);
        ++failures;
    }
}

/* Stores the low 32 bits of value as four little-endian bytes, the byte order of the bitmap header
   fields. */
static void put32(unsigned char* at, unsigned long value) {
    at[0] = (unsigned char)(value & 0xFF);
    at[1] = (unsigned char)((value >> 8) & 0xFF);
    at[2] = (unsigned char)((value >> 16) & 0xFF);
    at[3] = (unsigned char)((value >> 24) & 0xFF);
}

/* An 8-bit bitmap of 4 x 2 pixels with a 3-colour palette, in memory the host frees at once. */
static LM_Bitmap* new_bitmap(int header_size) {
    /* The buffer holds a 40-byte header, 3 four-byte palette entries and 2 rows of 4 one-byte
       pixels. Each row is already a multiple of 4 bytes, so no row padding is needed. */
    size_t size = 40 + 3 * 4 + 2 * 4;
    unsigned char* dib = calloc(1, size);
    LM_Bitmap* bitmap;
    /* The fields are set at their bitmap-info-header offsets: header size, width 4, height 2, 1
       plane, 8 bits per pixel and 3 palette colours used. Every pixel is palette index 2. */
    put32(dib, (unsigned long)header_size);
    put32(dib + 4, 4);
    put32(dib + 8, 2);
    dib[12] = 1;
    dib[14] = 8;
    put32(dib + 32, 3);
    memset(dib + 52, 2, 8);
    bitmap = LM_NewBitmap(dib);
    free(dib);
    return bitmap;
}

int main(void) {
    LM_Project* project;
    LM_Menu* menu;
    LM_Button* button;
    LM_Button* gone;
    LM_Timeline* timeline;
    LM_Bitmap* bitmap;

    check(LM_Init() == 0, "LM_Init");
    /* LM_Init must also succeed when it is called a second time. */
    check(LM_Init() == 0, "LM_Init again");

    bitmap = new_bitmap(40);
    check(bitmap != NULL, "LM_NewBitmap");
    /* A header size of 12 makes LM_NewBitmap answer NULL. new_bitmap frees its buffer either way. */
    check(new_bitmap(12) == NULL, "LM_NewBitmap refuses a core header");
    check(LM_NewBitmap(NULL) == NULL, "LM_NewBitmap(NULL)");

    project = LM_NewProject();
    menu = LM_NewMenu();
    /* The arguments land as left, top, bottom and right, as the getters below confirm. */
    button = LM_NewButton(10, 20, 30, 40);
    timeline = LM_NewTimeline();
    check(project && menu && button && timeline, "LM_New*");

    LM_ProjectSetVideoMode(project, 0);
    LM_ProjectAddMenu(project, menu);
    LM_ProjectSetFirstPlayTimeline(project, timeline);
    LM_ProjectSetFirstPlayMenu(project, menu);
    LM_MenuAddVideo(menu, "/nonexistent/background.m2v.ses");
    LM_MenuAddSubpicture(menu, bitmap);
    LM_MenuAddButton(menu, button);
    LM_ButtonLinkTimeline(button, timeline);
    LM_ButtonLinkMenu(button, menu);
    LM_TimelineAddVideo(timeline, "/nonexistent/title.m2v.ses");
    LM_TimelineAddAudio(timeline, "/nonexistent/title.wav.ses");
    LM_TimelineSetStill(timeline, 300);

    check(LM_GetButtonLeft(button) == 10, "left");
    check(LM_GetButtonTop(button) == 20, "top");
    check(LM_GetButtonBottom(button) == 30, "bottom");
    check(LM_GetButtonRight(button) == 40, "right");
    /* Only 16 bits are kept, so 70000 reads back as 70000 - 65536 = 4464. */
    LM_SetButtonLeft(button, 70000);
    LM_SetButtonTop(button, 1);
    LM_SetButtonRight(button, 2);
    LM_SetButtonBottom(button, 3);
    check(LM_GetButtonLeft(button) == 4464, "left keeps 16 bits");
    check(LM_GetButtonTop(button) == 1 && LM_GetButtonRight(button) == 2 &&
              LM_GetButtonBottom(button) == 3,
          "edges");

    /* NULL handles are ignored everywhere, and getters answer 0. */
    LM_ProjectSetVideoMode(NULL, 1);
    LM_ProjectAddMenu(NULL, menu);
    LM_ProjectAddMenu(project, NULL);
    LM_ProjectSetFirstPlayTimeline(NULL, NULL);
    LM_ProjectSetFirstPlayMenu(NULL, NULL);
    LM_MenuAddVideo(NULL, "x.ses");
    LM_MenuAddVideo(menu, NULL);
    LM_MenuAddSubpicture(NULL, NULL);
    LM_MenuAddButton(NULL, NULL);
    LM_ButtonLinkTimeline(NULL, NULL);
    LM_ButtonLinkMenu(NULL, NULL);
    LM_SetButtonLeft(NULL, 1);
    LM_SetButtonTop(NULL, 1);
    LM_SetButtonRight(NULL, 1);
    LM_SetButtonBottom(NULL, 1);
    LM_TimelineAddVideo(NULL, "x.ses");
    LM_TimelineAddAudio(NULL, "x.ses");
    LM_TimelineSetStill(NULL, 1);
    check(LM_GetButtonLeft(NULL) == 0 && LM_GetButtonTop(NULL) == 0 &&
              LM_GetButtonRight(NULL) == 0 && LM_GetButtonBottom(NULL) == 0,
          "NULL getters");
    LM_DisposeBitmap(NULL);
    LM_DisposeButton(NULL);
    LM_DisposeMenu(NULL);
    LM_DisposeProject(NULL);
    LM_DisposeTimeline(NULL);

    /* A wrong-kind handle is no button. */
    check(LM_GetButtonLeft((LM_Button*)menu) == 0, "wrong kind");
    /* Disposing a timeline through a button handle is followed at once by a use of that timeline. */
    LM_DisposeButton((LM_Button*)timeline);
    LM_TimelineSetStill(timeline, 1);

    /* Disposed handles are ignored, also by objects that still link them. */
    gone = LM_NewButton(1, 1, 1, 1);
    /* A disposed button reads 0 and ignores setters, links and being added to a menu. Disposing it
       a second time is tolerated too. */
    LM_DisposeButton(gone);
    check(LM_GetButtonLeft(gone) == 0, "disposed getter");
    LM_SetButtonLeft(gone, 5);
    LM_ButtonLinkMenu(gone, menu);
    LM_MenuAddButton(menu, gone);
    LM_DisposeButton(gone);

    /* From here on every handle is used after disposal, including a project disposed twice. The
       run must simply reach the summary. */
    LM_DisposeTimeline(timeline);
    LM_DisposeBitmap(bitmap);
    LM_ButtonLinkTimeline(button, timeline);
    LM_MenuAddSubpicture(menu, bitmap);
    LM_ProjectSetFirstPlayTimeline(project, timeline);
    LM_DisposeMenu(menu);
    LM_ProjectAddMenu(project, menu);
    LM_MenuAddButton(menu, button);
    LM_DisposeButton(button);
    LM_DisposeProject(project);
    LM_DisposeProject(project);
    LM_TimelineAddVideo(timeline, "x.ses");

    if (failures == 0) printf("object exports: all checks passed\n");
    return failures == 0 ? 0 : 1;
}
