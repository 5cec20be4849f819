// A whole headless visit posting to the collector stores one row equal to the record file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "collector/FormFields.h"
#include "tests/collect/CollectorProcess.h"
#include "tests/support/Process.h"

namespace {

TEST(CollectVisit, AHeadlessVisitStoresOneRowEqualToTheRecord) {
  collect::test::CollectorProcess c;
  ASSERT_TRUE(c.started()) << c.log();
  evacvr::test::TempDir dir;
  auto r = evacvr::test::runProcess({EVACVR_BINARY, "--headless", "--script",
                                     EVACVR_SOURCE_DIR "/tests/scripts/visit.json", "--form-url",
                                     c.url(), "--record-out", dir.file("record.json")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Stopped before the rows are read, so the collector has finished with the database.
  EXPECT_EQ(c.stop(), 0);

  const auto rows = collect::test::storedRows(c.dbPath());
  ASSERT_EQ(rows.size(), 1u);
  const auto record = nlohmann::json::parse(dir.read("record.json"));
  // Index i gives both the column name and the position in the stored values, so the two must
  // share one order.
  for (std::size_t i = 0; i < collect::kFormFields.size(); ++i) {
    const std::string column(collect::kFormFields[i].column);
    const auto& value = record[column];
    // A null in the record matches an empty text in the row. Any other value must be a JSON
    // string, since get throws on a number.
    EXPECT_EQ(rows[0].values[i], value.is_null() ? "" : value.get<std::string>()) << column;
  }
}

}  // namespace
