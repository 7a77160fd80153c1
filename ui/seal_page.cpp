// Build step: turns the page into the token "ui2.enc" that the installed
// application reads, under this build's page key. Neither the key nor the
// token goes into the repository.
//   usage: sf9-seal-page <page.html> <ui2.enc>
#include <iostream>

#include "base/system/atomic_file.h"
#include "base/system/program_io.h"
#include "base/crypto/fernet.h"
#include "base/text/utf8.h"
#include "keys/page_key.h"

int main(int argc, char** argv) {
  sf9::base::ignore_file_size_signal();
  if (argc != 3) {
    std::cerr << "usage: sf9-seal-page <page.html> <ui2.enc>\n";
    return 2;
  }
  try {
    const std::string page = sf9::base::read_file(argv[1]);
    if (!sf9::base::is_valid_utf8(page)) {
      std::cerr << "sf9-seal-page: " << argv[1] << " is not UTF-8 text\n";
      return 1;
    }
    const std::string key = std::string(SF9_PAGE_KEY_PIECE_1) + SF9_PAGE_KEY_PIECE_2 + SF9_PAGE_KEY_PIECE_3;
    sf9::base::write_file_atomically(argv[2], sf9::base::fernet_encrypt(key, page));
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "sf9-seal-page: " << e.what() << "\n";
    return 1;
  }
}
