#include <iostream>

#include "kanwand/driver.h"

int main(int argc, char** argv) {
  return kanwand::runKanwand(argc, argv, {std::cin, std::cout, std::cerr});
}
