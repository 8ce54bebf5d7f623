// Linked into the tests only under ThreadSanitizer.
//
// QProcess starts its child with clone(CLONE_VM | CLONE_VFORK): the child runs in this process's
// memory until it executes the program. ThreadSanitizer's clone hook treats every clone as a fork
// and, in the child, resets its bookkeeping for a fresh process; with shared memory that resets
// the parent's: threads and mutexes it knew are forgotten, and every later access looks like a
// race. A clone that shares memory but is no thread is handed to the C library's clone directly,
// as a vfork is: the parent sleeps until the child executes, so nothing runs beside it.
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>
#include <cstdlib>

extern "C" int clone(int (*function)(void*), void* stack, int flags, void* argument, ...) {
  va_list rest;
  va_start(rest, argument);
  pid_t* parentTid = va_arg(rest, pid_t*);
  void* tls = va_arg(rest, void*);
  pid_t* childTid = va_arg(rest, pid_t*);
  va_end(rest);

  using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
  const bool vfork = (flags & CLONE_VM) && !(flags & CLONE_THREAD);
  static const auto hooked = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
  static const auto plain = [] {
    void* library = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    return library ? reinterpret_cast<Clone>(dlsym(library, "clone")) : nullptr;
  }();
  const Clone chosen = vfork && plain ? plain : hooked;
  if (!chosen)
    std::abort();
  return chosen(function, stack, flags, argument, parentTid, tls, childTid);
}
