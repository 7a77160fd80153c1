#pragma once
#include <string>

namespace sf9::doc_store {

// The Fernet key of every native document: 44 ASCII characters, joined on
// each call from the build's three pieces. Never log or show it.
std::string _document_key();

}  // namespace sf9::doc_store
