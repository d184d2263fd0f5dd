#include <iostream>
#include <string>

#include "kanwand/console.h"
#include "kanwand/driver.h"

int main(int argc, char** argv) {
  const std::string codeset = kanwand::localeCodeset();
  kanwand::ConsoleStream out(std::cout, kanwand::writesUtf8(kanwand::isTerminal(1), codeset));
  kanwand::ConsoleStream err(std::cerr, kanwand::writesUtf8(kanwand::isTerminal(2), codeset));
  return kanwand::runKanwand(argc, argv, {std::cin, out, err});
}
