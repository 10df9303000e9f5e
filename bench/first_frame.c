// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts a command and reports how long its first top-level window takes to be mapped and to show
// real content, plus the process's peak resident memory at that moment.
#define _POSIX_C_SOURCE 200809L

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { MAX_WATCHED = 64, CHILD_POLL_MS = 20, TERM_GRACE_MS = 2000 };

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void sleep_ms(long ms) {
  struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&ts, NULL);
}

// Windows belong to another client and may vanish between its events and our requests.
static int ignore_x_error(Display* dpy, XErrorEvent* ev) {
  (void)dpy;
  (void)ev;
  return 0;
}

// The server fills a freshly mapped window with one colour; only a frame with more than one
// colour can be the program's own drawing.
static int shows_content(Display* dpy, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable) return 0;
  // XGetImage fails outright on a window that is partly off-screen, so read only the visible part.
  int x0 = a.x + a.border_width, y0 = a.y + a.border_width;
  int left = x0 < 0 ? -x0 : 0, top = y0 < 0 ? -y0 : 0;
  int right = a.width, bottom = a.height;
  if (right > WidthOfScreen(a.screen) - x0) right = WidthOfScreen(a.screen) - x0;
  if (bottom > HeightOfScreen(a.screen) - y0) bottom = HeightOfScreen(a.screen) - y0;
  if (right <= left || bottom <= top) return 0;

  XImage* img = XGetImage(dpy, w, left, top, (unsigned)(right - left), (unsigned)(bottom - top),
                          AllPlanes, ZPixmap);
  if (!img) return 0;
  unsigned long first = XGetPixel(img, 0, 0);
  int varied = 0;
  for (int y = 0; y < img->height && !varied; y++)
    for (int x = 0; x < img->width && !varied; x++) varied = XGetPixel(img, x, y) != first;
  XDestroyImage(img);
  return varied;
}

static long read_vmhwm_kb(pid_t pid) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%ld/status", (long)pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  long kb = -1;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  fclose(f);
  return kb;
}

static void stop_child(pid_t pid) {
  int status;
  kill(pid, SIGTERM);
  for (int waited = 0; waited < TERM_GRACE_MS; waited += 10) {
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    sleep_ms(10);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

static void usage(void) {
  fprintf(stderr, "usage: first_frame [--timeout SECONDS] -- COMMAND [ARGS...]\n");
  exit(1);
}

int main(int argc, char** argv) {
  double timeout_s = 30;
  int i = 1;
  while (i < argc && argv[i][0] == '-') {
    if (!strcmp(argv[i], "--")) {
      i++;
      break;
    }
    if (strcmp(argv[i], "--timeout") || i + 1 >= argc) usage();
    char* end;
    timeout_s = strtod(argv[i + 1], &end);
    if (*end || end == argv[i + 1] || timeout_s <= 0) usage();
    i += 2;
  }
  if (i >= argc) usage();
  char** command = argv + i;

  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "first_frame: cannot open display '%s'\n", XDisplayName(NULL));
    return 1;
  }
  int damage_event, damage_error, fixes_event, fixes_error, major = 1, minor = 1;
  if (!XDamageQueryExtension(dpy, &damage_event, &damage_error) ||
      !XDamageQueryVersion(dpy, &major, &minor) ||
      !XFixesQueryExtension(dpy, &fixes_event, &fixes_error)) {
    fprintf(stderr, "first_frame: the X server lacks the DAMAGE or XFIXES extension\n");
    return 1;
  }
  // DAMAGE works with XFIXES regions, which the server enables only after a version handshake.
  major = 5;
  minor = 0;
  XFixesQueryVersion(dpy, &major, &minor);
  XSetErrorHandler(ignore_x_error);
  Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  // The selection must be in force before the command can create its first window.
  XSync(dpy, False);
  fcntl(ConnectionNumber(dpy), F_SETFD, FD_CLOEXEC);

  // Tells a failed exec apart from a command that exits early: the pipe closes on a good exec.
  int exec_pipe[2];
  if (pipe(exec_pipe) != 0) {
    perror("first_frame: pipe");
    return 1;
  }
  fcntl(exec_pipe[1], F_SETFD, FD_CLOEXEC);

  double t0 = now_ms();
  pid_t pid = fork();
  if (pid < 0) {
    perror("first_frame: fork");
    return 1;
  }
  if (pid == 0) {
    close(exec_pipe[0]);
    execvp(command[0], command);
    int err = errno;
    ssize_t written = write(exec_pipe[1], &err, sizeof err);
    (void)written;
    _exit(127);
  }
  close(exec_pipe[1]);
  int exec_err;
  ssize_t got;
  while ((got = read(exec_pipe[0], &exec_err, sizeof exec_err)) < 0 && errno == EINTR) {
  }
  close(exec_pipe[0]);
  if (got == (ssize_t)sizeof exec_err) {
    fprintf(stderr, "first_frame: cannot run %s: %s\n", command[0], strerror(exec_err));
    waitpid(pid, NULL, 0);
    return 1;
  }

  // Damage is watched from the window's creation on: created only at its mapping, it could miss
  // a first paint that comes quickly.
  Window watched[MAX_WATCHED];
  int n_watched = 0;
  Window target = None;
  double map_ms = -1, frame_ms = -1;
  double deadline = t0 + timeout_s * 1e3;

  while (frame_ms < 0) {
    while (frame_ms < 0 && XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      double t = now_ms();
      if (ev.type == CreateNotify) {
        if (!ev.xcreatewindow.override_redirect && n_watched < MAX_WATCHED) {
          watched[n_watched++] = ev.xcreatewindow.window;
          XDamageCreate(dpy, ev.xcreatewindow.window, XDamageReportNonEmpty);
        }
      } else if (ev.type == MapNotify) {
        if (target == None && ev.xmap.event == root && !ev.xmap.override_redirect) {
          target = ev.xmap.window;
          map_ms = t - t0;
          int known = 0;
          for (int k = 0; k < n_watched; k++) known |= watched[k] == target;
          if (!known) XDamageCreate(dpy, target, XDamageReportNonEmpty);
        }
      } else if (ev.type == damage_event + XDamageNotify) {
        const XDamageNotifyEvent* dev = (const XDamageNotifyEvent*)&ev;
        // Emptying the damage before reading pixels makes any later drawing report again.
        XDamageSubtract(dpy, dev->damage, None, None);
        if (target != None && dev->drawable == target && shows_content(dpy, target))
          frame_ms = t - t0;
      }
    }
    if (frame_ms >= 0) break;

    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      fprintf(stderr, "first_frame: %s exited (status %d) before %s\n", command[0], status,
              target == None ? "mapping a window" : "showing content");
      return 3;
    }
    double left = deadline - now_ms();
    if (left <= 0) {
      fprintf(stderr, "first_frame: timed out after %g s waiting for %s to %s\n", timeout_s,
              command[0], target == None ? "map a window" : "show content");
      stop_child(pid);
      return 2;
    }
    struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
    poll(&pfd, 1, left < CHILD_POLL_MS ? (int)left + 1 : CHILD_POLL_MS);
  }

  long vmhwm_kb = read_vmhwm_kb(pid);
  stop_child(pid);
  XCloseDisplay(dpy);
  printf("map_ms=%.2f frame_ms=%.2f vmhwm_kb=%ld\n", map_ms, frame_ms, vmhwm_kb);
  return 0;
}
