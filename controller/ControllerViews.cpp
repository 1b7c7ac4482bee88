#include "controller/ControllerViews.h"

#include "controller/HeadlessViews.h"

namespace {
ControllerViewsFactory& Factory() {
  static ControllerViewsFactory factory;
  return factory;
}
}  // namespace

void RegisterControllerViews(ControllerViewsFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<IControllerViews> MakeControllerViews(CMainDlg& controller) {
  std::unique_ptr<IControllerViews> views;
  if (Factory()) views = Factory()(controller);
  if (!views) views = std::make_unique<CHeadlessViews>(controller);
  return views;
}
