// A process whose child leaks memory: the child's leak report is the only sign of it, as the
// program itself succeeds whatever the child does. Built with the sanitizers only; the test
// script runs it to make sure its sanitizer run catches reports of child processes.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {
char* volatile g_block = nullptr;
}

int main() {
  const pid_t child = fork();
  if (child == 0) {
    g_block = static_cast<char*>(std::malloc(4096));
    std::memset(g_block, 1, 4096);
    g_block = nullptr;  // lost: the leak check reports it when the child exits
    std::exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return 0;
}
