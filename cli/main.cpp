#include <iostream>

#include "cli/trelc.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  return trel::cli::Run(args, std::cin, std::cout, std::cerr, trel::cli::EncodingOfLocale());
}
