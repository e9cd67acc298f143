/* SPDX-License-Identifier: MIT */
/* What each board's folder gives the shared runner, and what it calls. */
#ifndef KELO_BAREMETAL_BOARD_H
#define KELO_BAREMETAL_BOARD_H

/* The board's own, in <arch>/board.c. */
extern const char board_name[];
void board_putc(char c);
__attribute__((__noreturn__)) void poweroff(void);
/* Timer interrupts every few thousand instructions, on and off. */
void board_timer_start(void);
void board_timer_stop(void);

/* The runner's, for the board's vectors. */
/* From the timer's handler, on the interrupted stack, with the interrupted
 * address; the handler re-arms the timer afterwards. */
void on_timer(__UINTPTR_TYPE__ pc);
/* From every other vector, after its one line: the totals with this
 * failure counted, and off. */
__attribute__((__noreturn__)) void trap_is_fatal(void);

#endif
