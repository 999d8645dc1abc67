// A stand-in for a running program: copied under the name a test needs (for example a
// product executable) and started; it stays until it is ended, or at most the number of
// seconds given as its first argument (default 120), so that no test leaves it behind.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
  Sleep(static_cast<DWORD>(seconds > 0 ? seconds : 120) * 1000U);
  return 0;
}
