/*
 * Holds the one design object, built on first use and shared.
 */
#include "SkinDesign.h"

namespace skin {

const SkinDesign& Design() {
  static const SkinDesign design;
  return design;
}

}  // namespace skin
