#include <gtest/gtest.h>
#include "pdf/metrics/metrics.h"
TEST(Loaders, Smoke) { pdf::metrics::FontRecord r; pdf::metrics::LoadArialMetrics(r, 1); EXPECT_EQ(r.key, "ARIAL,BOLD"); }
