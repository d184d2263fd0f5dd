#include <iostream>
#include <string>

#include "kanwand/console.h"
#include "kanwand/driver.h"

int main(int argc, char** argv) {
  const bool outTerminal = kanwand::isTerminal(1);
  const bool errTerminal = kanwand::isTerminal(2);
  // Only a terminal asks for the locale's character set: a run from a
  // script loads no locale.
  const std::string codeset = outTerminal || errTerminal ? kanwand::localeCodeset() : std::string();
  kanwand::ConsoleStream out(std::cout, kanwand::writesUtf8(outTerminal, codeset));
  kanwand::ConsoleStream err(std::cerr, kanwand::writesUtf8(errTerminal, codeset));
  return kanwand::runKanwand(argc, argv, {std::cin, out, err});
}
