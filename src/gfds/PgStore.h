#pragma once
// The store on a PostgreSQL database, given as a postgresql:// URI.
#include <memory>
#include <string>

#include "gfds/Store.h"

namespace pd::gfds {

std::unique_ptr<TGfdsStore> OpenPgStore(const std::string& uri);

}  // namespace pd::gfds
