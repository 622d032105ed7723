#include <cstdio>

int main() {
  std::puts("Flip Feast");
  return 0;
}
