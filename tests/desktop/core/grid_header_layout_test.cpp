/*
 * Checks how a column layout is laid over a table view's header and read back from it. The layout
 * is bound to a view that already has its model, given a file path, then applied; apply finds
 * columns by key, whatever their place in the model, and sets order, width, visibility and
 * caption. Widths are held in layout units, fifteen to a pixel in these tests, so 1500 shows as
 * 100. The last two tests call the key lookup and the merge of stored with default columns
 * directly.
 */
#include "desktop/core/CaptionProxyModel.h"
#include "desktop/core/GridHeaderLayout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

using namespace brevoro;

namespace {

// Qt keeps references to argc and argv for as long as the application lives, so they are static.
// An application that already exists is reused, as Qt allows only one at a time.
QApplication& app() {
    static int argc = 1;
    static char name[] = "grid_header_layout_test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!instance)
        instance = new QApplication(argc, argv);
    return *instance;
}

// Code and Description differ in case from the model's headers and still have to be found.
GridBand defaults() {
    return GridBand{{{QStringLiteral("Code"), QStringLiteral("CPT Code"), 1500, false},
                     {QStringLiteral("Description"), QStringLiteral("CPT Description"), 4500, false},
                     {QStringLiteral("Year"), QStringLiteral("Year"), 900, true}}};
}

// A grid over a model whose columns are named like a result set's fields, in another order than the
// layout's, with one column the layout does not name.
class GridHeaderLayoutTest : public ::testing::Test {
protected:
    // The fixture's view is a widget built with each test object, before SetUp runs, so the
    // application has to exist by then.
    static void SetUpTestSuite() { app(); }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        model.setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("description"),
                                         QStringLiteral("code"), QStringLiteral("Year")});
        model.appendRow({new QStandardItem(QStringLiteral("5")), new QStandardItem(QStringLiteral("Visit")),
                         new QStandardItem(QStringLiteral("99213")),
                         new QStandardItem(QStringLiteral("2005"))});
        view.setModel(&model);
    }
    QString file() const { return dir.filePath(QStringLiteral("GridLayoutTest.grd")); }
    QHeaderView& header() { return *view.horizontalHeader(); }
    // Asks the view's current model, not the fixture's, because the captions are shown there while
    // the source headers keep their field names.
    QString shownCaption(int visual) {
        return view.model()->headerData(header().logicalIndex(visual), Qt::Horizontal).toString();
    }

    QTemporaryDir dir;
    QStandardItemModel model;
    QTableView view;
};

TEST_F(GridHeaderLayoutTest, AppliesOrderWidthsHiddenColumnsAndCaptions) {
    GridHeaderLayout layout(&view, QStringLiteral("Test"), defaults());
    layout.setPath(file());
    layout.apply();

    EXPECT_EQ(header().logicalIndex(0), 2) << "Code first";
    EXPECT_EQ(header().logicalIndex(1), 1);
    EXPECT_EQ(header().sectionSize(2), 100);
    EXPECT_EQ(header().sectionSize(1), 300);
    EXPECT_TRUE(header().isSectionHidden(3)) << "hidden in the layout";
    EXPECT_TRUE(header().isSectionHidden(0)) << "not named by the layout";
    EXPECT_EQ(shownCaption(0), QStringLiteral("CPT Code"));
    EXPECT_EQ(shownCaption(1), QStringLiteral("CPT Description"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("code")) << "model untouched";
}

TEST_F(GridHeaderLayoutTest, ReadsBackWhatTheUserChangedAndRestoresItNextTime) {
    {
        GridHeaderLayout layout(&view, QStringLiteral("Test"), defaults());
        layout.setPath(file());
        layout.apply();
        // moveSection takes visual places, resizeSection a logical one: column 2 of the model is
        // code, and its 120 pixels read back as 120 * 15 = 1800.
        header().moveSection(1, 0); // description before code
        header().resizeSection(2, 120);

        const GridBand now = layout.current();
        ASSERT_EQ(now.columns.size(), 3);
        EXPECT_EQ(now.columns[0].key, QStringLiteral("Description"));
        EXPECT_EQ(now.columns[1].key, QStringLiteral("Code"));
        EXPECT_EQ(now.columns[1].width, 1800);
        EXPECT_EQ(now.columns[2].width, 900) << "a hidden column keeps its width";
        EXPECT_TRUE(now.columns[2].hidden);
        ASSERT_TRUE(layout.save());
    }
    // A second view starts with the model's own order, so description first and code at 120 pixels
    // can come only from the saved file; the defaults would give code first at 100.
    QTableView again;
    again.setModel(&model);
    GridHeaderLayout layout(&again, QStringLiteral("Test"), defaults());
    layout.setPath(file());
    layout.apply();
    EXPECT_EQ(again.horizontalHeader()->logicalIndex(0), 1);
    EXPECT_EQ(again.horizontalHeader()->logicalIndex(1), 2);
    EXPECT_EQ(again.horizontalHeader()->sectionSize(2), 120);
}

TEST_F(GridHeaderLayoutTest, SavesWhenItsWindowHides) {
    GridHeaderLayout layout(&view, QStringLiteral("Test"), defaults());
    layout.setPath(file());
    layout.apply();
    // There is no save call here: hiding the view, which is its own window, has to write the file.
    view.show();
    view.hide();
    EXPECT_TRUE(QFile::exists(file()));
}

TEST_F(GridHeaderLayoutTest, BrokenFileMeansTheDefaultLayout) {
    QFile broken(file());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a layout\n");
    broken.close();
    GridHeaderLayout layout(&view, QStringLiteral("Test"), defaults());
    layout.setPath(file());
    layout.apply();
    EXPECT_EQ(layout.current(), defaults());
}

// Once the key role is set it decides for that column: the caption Number does not find column 2.
TEST_F(GridHeaderLayoutTest, FindsKeysInTheKeyRoleOfAModelThatShowsCaptions) {
    model.setHeaderData(2, Qt::Horizontal, QStringLiteral("Number"));
    model.setHeaderData(2, Qt::Horizontal, QStringLiteral("code"), gridheader::kKeyRole);
    EXPECT_EQ(gridheader::sectionOf(model, QStringLiteral("Code")), 2);
    EXPECT_EQ(gridheader::sectionOf(model, QStringLiteral("Number")), -1);
}

TEST(GridHeaderMerge, KeepsStoredOrderAndWidthsButTheDefaultCaptionsAndColumns) {
    const GridBand stored{{{QStringLiteral("Description"), QStringLiteral("Old caption"), 3000, false},
                           {QStringLiteral("Gone"), QStringLiteral("Gone"), 500, false},
                           {QStringLiteral("Code"), QStringLiteral("CPT Code"), 1200, true}}};
    // Gone is dropped because the defaults lack it, Code keeps its stored 1200 and hidden state,
    // and Description takes the default caption in place of the old one.
    const GridBand result = gridheader::merged(stored, defaults());
    ASSERT_EQ(result.columns.size(), 3);
    EXPECT_EQ(result.columns[0],
              (GridColumn{QStringLiteral("Description"), QStringLiteral("CPT Description"), 3000, false}));
    EXPECT_EQ(result.columns[1],
              (GridColumn{QStringLiteral("Code"), QStringLiteral("CPT Code"), 1200, true}));
    EXPECT_EQ(result.columns[2].key, QStringLiteral("Year")) << "a column the file lacks joins at the end";
}

} // namespace
