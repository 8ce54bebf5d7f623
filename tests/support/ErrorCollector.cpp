/*
 * Sends ErrorReport's presenter into the two lists while the collector lives, and clears the
 * presenter on destruction.
 */
#include "ErrorCollector.h"

#include "ErrorReport.h"

ErrorCollector::ErrorCollector() {
  ErrorReport::SetPresenter([this](const QString& caption, const QString& text) {
    captions << caption;
    messages << text;
  });
}

ErrorCollector::~ErrorCollector() {
  ErrorReport::SetPresenter(nullptr);
}
