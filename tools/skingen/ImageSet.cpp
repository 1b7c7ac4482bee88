/*
 * Looks up a drawn picture by file name and throws for an unknown one.
 */
#include "ImageSet.h"

#include <stdexcept>

namespace skin {

const QImage& ImageSet::Picture(const std::string& name) const {
  auto it = pictures.find(name);
  if (it == pictures.end()) throw std::logic_error("not drawn yet: " + name);
  return it->second;
}

}  // namespace skin
