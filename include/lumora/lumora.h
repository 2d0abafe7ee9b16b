/*
 * Lumora DVD authoring engine: the public C interface.
 *
 * Every LM_* function that runs work returns 0, -2 when cancelled through
 * the progress callback, a negative error code, or -1. Paths are UTF-8.
 *
 * Objects are reached through handles that the LM_New* functions return.
 * The host owns each object from its LM_New* call to its LM_Dispose* call.
 * A NULL, unknown, disposed or wrong-kind handle is ignored by every
 * function: setters do nothing and getters answer 0. Objects refer to one
 * another weakly: disposing one that others still name leaves those links
 * expired, and script creation refuses a project with an expired link.
 */
#ifndef LUMORA_LUMORA_H
#define LUMORA_LUMORA_H

#include <stdint.h>

/* Marks a function of the C interface: the library exports nothing else. */
#define LM_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/** Progress callback: fraction done in [0, 1]; a nonzero answer asks the work to stop. */
typedef char (*LM_ProgressProc)(float fraction, void* user);

/** Handle of a project: its menus, first-play target and video mode. */
typedef struct LM_ProjectObject LM_Project;
/** Handle of a menu: background video, subpicture bitmap and buttons. */
typedef struct LM_MenuObject LM_Menu;
/** Handle of a menu button: a rectangle that plays a timeline or shows a menu. */
typedef struct LM_ButtonObject LM_Button;
/** Handle of a timeline: video, audio and a still time at its end. */
typedef struct LM_TimelineObject LM_Timeline;
/** Handle of a bitmap copied from a device-independent bitmap in memory. */
typedef struct LM_BitmapObject LM_Bitmap;

/** Prepares the library (element, session and stream classes) once; answers 0. */
LM_EXPORT int32_t LM_Init(void);

/** Copies a device-independent bitmap (info header, palette, rows) into a new bitmap; NULL when
 * malformed. */
LM_EXPORT LM_Bitmap* LM_NewBitmap(const void* bitmapInfo);
/** Destroys a bitmap; menus that show it lose their subpicture link. */
LM_EXPORT void LM_DisposeBitmap(LM_Bitmap* bitmap);

/** A new project: NTSC, no menus, no first-play target. */
LM_EXPORT LM_Project* LM_NewProject(void);
/** Sets the video mode: 0 is PAL, any other value NTSC (stored as 1). */
LM_EXPORT void LM_ProjectSetVideoMode(LM_Project* project, int32_t mode);
/** Appends a menu; the first menu added is the entry menu. */
LM_EXPORT void LM_ProjectAddMenu(LM_Project* project, LM_Menu* menu);
/** Makes the timeline the first-play target, replacing a first-play menu. */
LM_EXPORT void LM_ProjectSetFirstPlayTimeline(LM_Project* project, LM_Timeline* timeline);
/** Makes the menu the first-play target, replacing a first-play timeline. */
LM_EXPORT void LM_ProjectSetFirstPlayMenu(LM_Project* project, LM_Menu* menu);
/** Destroys a project (not its menus). */
LM_EXPORT void LM_DisposeProject(LM_Project* project);

/** A new menu: an endless still with no background, subpicture or buttons. */
LM_EXPORT LM_Menu* LM_NewMenu(void);
/** Sets the session file of the menu's background video. */
LM_EXPORT void LM_MenuAddVideo(LM_Menu* menu, const char* sessionPath);
/** Shows the bitmap as the menu's subpicture. */
LM_EXPORT void LM_MenuAddSubpicture(LM_Menu* menu, LM_Bitmap* bitmap);
/** Appends a button; the order is the button numbering. */
LM_EXPORT void LM_MenuAddButton(LM_Menu* menu, LM_Button* button);
/** Destroys a menu and its background file (not its buttons). */
LM_EXPORT void LM_DisposeMenu(LM_Menu* menu);

/** A new button with the rectangle's edges (the low 16 bits of each are kept). */
LM_EXPORT LM_Button* LM_NewButton(int32_t left, int32_t top, int32_t bottom, int32_t right);
/** Makes the button play the timeline, replacing a menu link. */
LM_EXPORT void LM_ButtonLinkTimeline(LM_Button* button, LM_Timeline* timeline);
/** Makes the button show the menu, replacing a timeline link. */
LM_EXPORT void LM_ButtonLinkMenu(LM_Button* button, LM_Menu* menu);
/** The left edge of the button's rectangle. */
LM_EXPORT int16_t LM_GetButtonLeft(LM_Button* button);
/** The top edge of the button's rectangle. */
LM_EXPORT int16_t LM_GetButtonTop(LM_Button* button);
/** The right edge of the button's rectangle. */
LM_EXPORT int16_t LM_GetButtonRight(LM_Button* button);
/** The bottom edge of the button's rectangle. */
LM_EXPORT int16_t LM_GetButtonBottom(LM_Button* button);
/** Sets the left edge (its low 16 bits). */
LM_EXPORT void LM_SetButtonLeft(LM_Button* button, int32_t edge);
/** Sets the top edge (its low 16 bits). */
LM_EXPORT void LM_SetButtonTop(LM_Button* button, int32_t edge);
/** Sets the right edge (its low 16 bits). */
LM_EXPORT void LM_SetButtonRight(LM_Button* button, int32_t edge);
/** Sets the bottom edge (its low 16 bits). */
LM_EXPORT void LM_SetButtonBottom(LM_Button* button, int32_t edge);
/** Destroys a button. */
LM_EXPORT void LM_DisposeButton(LM_Button* button);

/** A new timeline with no video, no audio and no still. */
LM_EXPORT LM_Timeline* LM_NewTimeline(void);
/** Sets the session file of the timeline's video. */
LM_EXPORT void LM_TimelineAddVideo(LM_Timeline* timeline, const char* sessionPath);
/** Sets the session file of the timeline's audio. */
LM_EXPORT void LM_TimelineAddAudio(LM_Timeline* timeline, const char* sessionPath);
/** Holds the timeline's last picture for (seconds AND 0xFF) seconds. */
LM_EXPORT void LM_TimelineSetStill(LM_Timeline* timeline, int32_t seconds);
/** Destroys a timeline and its video and audio files. */
LM_EXPORT void LM_DisposeTimeline(LM_Timeline* timeline);

/* Preprocessing and encoding. Each returns 0, -2 when the callback asked to stop (nothing the
 * call made is left), or a negative error code; a NULL callback receives no reports. */

/** Scans an MPEG-2 video stream file into the session file beside it (its path + ".ses"). */
LM_EXPORT int32_t LM_PreprocessM2V(const char* path, LM_ProgressProc callback, void* user);
/** Imports an MPEG-2 still file into the session file beside it. */
LM_EXPORT int32_t LM_PreprocessM2VStill(const char* path);
/** Converts a 48 kHz WAV file to linear PCM and records it in the session file beside it. */
LM_EXPORT int32_t LM_PreprocessWAV(const char* path);
/** Writes a movie file's first sound track as linear PCM to audioPath and records it in the
 * session file beside that. */
LM_EXPORT int32_t LM_PreprocessQTFileAudio(const char* moviePath, const char* audioPath,
                                           LM_ProgressProc callback, void* user);
/** The same as LM_PreprocessQTFileAudio for a movie the host names by path. */
LM_EXPORT int32_t LM_PreprocessQTMovieAudio(const char* moviePath, const char* audioPath,
                                            LM_ProgressProc callback, void* user);
/** Encodes a 720 x 480 (NTSC, ntsc nonzero) or 720 x 576 bitmap as an MPEG-2 4:3 menu still
 * under 224 KB; -1 for another size, -19022 when no quality is small enough. */
LM_EXPORT int32_t LM_StillEncode(LM_Bitmap* bitmap, const char* destination, int32_t ntsc);
/** Transcodes an AVI file's video to an MPEG-2 video stream: bitRate in bit/s, videoMode 0 PAL
 * or 1 NTSC, mpegFormat 1 MPEG-2 or 0 MPEG-1, width and height of the picture, aspect 1 4:3 or
 * 2 16:9, progressive nonzero for progressive frames, topFieldFirst for interlaced ones. */
LM_EXPORT int32_t LM_EncodeAVIFile(const char* sourcePath, const char* destinationPath,
                                   uint32_t bitRate, int32_t videoMode, int32_t mpegFormat,
                                   uint32_t width, uint32_t height, int32_t aspect,
                                   LM_ProgressProc callback, void* user, int32_t progressive,
                                   int32_t topFieldFirst);
/** The same as LM_EncodeAVIFile for a movie file (QuickTime or anything the decoder reads). */
LM_EXPORT int32_t LM_EncodeQuicktimeMovie(const char* moviePath, const char* destinationPath,
                                          uint32_t bitRate, int32_t videoMode, int32_t mpegFormat,
                                          uint32_t width, uint32_t height, int32_t aspect,
                                          LM_ProgressProc callback, void* user, int32_t progressive,
                                          int32_t topFieldFirst);

/* Script generation. */

/** Writes the project's authoring script at the path, with its "Sources" folder of session
 * files beside it: 0, -2 when the callback (NULL: no reports) asked to stop, or the error's code.
 * A failed or stopped call removes what it made and leaves an earlier script unchanged. */
LM_EXPORT int32_t LM_CreateLM(LM_Project* project, const char* scriptPath, LM_ProgressProc callback,
                              void* user);

/** Builds the script's volume as OUTPUT/DVDVolume/VIDEO_TS (and AUDIO_TS), OUTPUT being the output
 * folder or, when NULL or empty, the one the script records; "build.log" and "build.lm" land in
 * OUTPUT. Answers 0, -2 when the callback asked to stop (the file being written is removed),
 * -19025 when the script cannot be read, or the error's code. */
LM_EXPORT int32_t LM_BuildDVDOnLocalFS(const char* scriptPath, const char* outputFolder,
                                       LM_ProgressProc callback, void* user);

/* Recording. */

/** Records the built volume in sourceFolder (with the script's ROM data folder; an empty or NULL
 * script path images a default script) session-at-once onto a blank DVD-R in the first PIONEER
 * DVD-R   DVR-S201 recorder; writeFlag 0 only simulates the recording. Progress comes from
 * another thread once a second. Answers 0, -2 when the callback asked to stop (the disc is left
 * unclosed) or a prompt was refused, -1 when no such recorder is found, or the error's code. */
LM_EXPORT int32_t LM_RecordDVDDisc(const char* scriptPath, const char* sourceFolder,
                                   int32_t writeFlag, LM_ProgressProc callback, void* user);

#ifdef __cplusplus
}
#endif

#endif
