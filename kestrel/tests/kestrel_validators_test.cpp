#include <gtest/gtest.h>

TEST(KestrelValidatorsTest, Placeholder) {}
