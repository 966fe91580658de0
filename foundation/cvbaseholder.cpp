// The document holder base.
#include "foundation/cvbaseholder.h"

#include <utility>

namespace corvane {

// Keeps the chosen export rows and columns, reading emptiness into the export-all flags before the
// vector is moved away.
void TCVBaseHolder::SetExportRows(std::vector<int32_t> rows) {
  fExportAllRows = rows.empty();
  fExportRows = std::move(rows);
}

void TCVBaseHolder::SetExportColumns(std::vector<int32_t> columns) {
  fExportAllColumns = columns.empty();
  fExportColumns = std::move(columns);
}

}  // namespace corvane
