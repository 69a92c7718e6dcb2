# The program's CPU: the clock ticks it has taken.

# e2e_cpu_ticks: the user and system clock ticks the program has taken so far.
e2e_cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$FLOCK_PID/stat"
}
