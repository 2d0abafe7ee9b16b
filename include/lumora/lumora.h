/*
 * Lumora DVD authoring engine: the public C interface.
 *
 * Every LM_* function that runs work returns 0, -2 when cancelled through
 * the progress callback, a negative error code, or -1. Paths are UTF-8.
 */
#ifndef LUMORA_LUMORA_H
#define LUMORA_LUMORA_H

/* Marks a function of the C interface: the library exports nothing else. */
#define LM_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/** Progress callback: fraction done in [0, 1]; a nonzero answer asks the work to stop. */
typedef char (*LM_ProgressProc)(float fraction, void *user);

#ifdef __cplusplus
}
#endif

#endif
