// The page runs on one thread, but SDL is built with its pthread back end (its thread,
// priority and semaphore code is linked even when nothing starts a thread). The C library
// of a page without threads leaves out these five; they answer as a system that has no
// scheduling to change and no other thread to post a semaphore.
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <time.h>

int pthread_getschedparam(pthread_t thread, int* policy, struct sched_param* param) {
  (void)thread;
  *policy = SCHED_OTHER;
  param->sched_priority = 0;
  return 0;
}

int pthread_setschedparam(pthread_t thread, int policy, const struct sched_param* param) {
  (void)thread;
  (void)policy;
  (void)param;
  return EPERM;
}

int sched_get_priority_max(int policy) {
  (void)policy;
  return 0;
}

int sched_get_priority_min(int policy) {
  (void)policy;
  return 0;
}

// Nothing else can post it, so waiting longer changes nothing.
int sem_timedwait(sem_t* sem, const struct timespec* deadline) {
  (void)deadline;
  if (sem_trywait(sem) == 0) return 0;
  errno = ETIMEDOUT;
  return -1;
}
