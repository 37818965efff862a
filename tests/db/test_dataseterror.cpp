#include "db/clientdataset.h"
#include "db/dataseterror.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using db::DataSetError;

// How a control's operation ends: what it says, and what reaches the error hook.
TEST(ReportFailures, HandsEveryRefusalToTheHookOnceAndSaysWhetherTheOperationRanThrough) {
    db::ClientDataSet ds(nullptr, QStringLiteral("CFilas"));
    const DataSetError refused(DataSetError::Kind::RequiredFieldsEmpty,
                               QStringLiteral("Falta el código."), {QStringLiteral("CODIGO")});
    struct Case {
        const char *name;
        std::function<void()> operation;
        bool ranThrough;
        std::vector<DataSetError::Kind> reported;
    };
    const Case cases[] = {
        {"done", [] {}, true, {}},
        {"refused", [&] { throw refused; }, false, {DataSetError::Kind::RequiredFieldsEmpty}},
        {"server error",
         [] { throw db::DbError(QStringLiteral("lock conflict"), 335544345); },
         false,
         {DataSetError::Kind::Database}},
        {"aborted after its own message", [] { throw db::AbortOperation{}; }, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DataSetError> seen;
        const bool ran =
            db::reportFailures(&ds, c.operation, [&](const DataSetError &e) { seen.push_back(e); });
        EXPECT_EQ(ran, c.ranThrough);
        ASSERT_EQ(seen.size(), c.reported.size());
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i].kind(), c.reported[i]);
    }

    // A server error reaches the hook with its dataset and its codes, so the handler can name both.
    std::vector<DataSetError> seen;
    db::reportFailures(
        &ds, [] { throw db::DbError(QStringLiteral("lock conflict"), 335544345); },
        [&](const DataSetError &e) { seen.push_back(e); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].dataSet(), &ds);
    ASSERT_TRUE(seen[0].dbError().has_value());
    EXPECT_EQ(seen[0].dbError()->gdscode(), 335544345);
    // A refusal keeps its own fields.
    seen.clear();
    db::reportFailures(
        &ds, [&] { throw refused; }, [&](const DataSetError &e) { seen.push_back(e); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].fields(), QStringList{QStringLiteral("CODIGO")});

    // Anything else is no refusal of the dataset: it goes on to the caller's own handler.
    EXPECT_THROW(db::reportFailures(
                     &ds, [] { throw std::logic_error("bug"); }, [](const DataSetError &) {}),
                 std::logic_error);
}
