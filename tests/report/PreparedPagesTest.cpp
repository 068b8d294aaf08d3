// Prepared pages: objects printed into pages come back as live objects, draw scaled into a
// rectangle, answer the pointer (links opened only for web and mail addresses), and survive a
// prepared-report file; older files and damaged ones are read or refused as a whole.
#include <gtest/gtest.h>

#include <functional>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include "SampleGraphics.h"
#include "report/engine/EMFPages.h"
#include "report/engine/Report.h"
#include "report/file/StreamPrimitives.h"
#include "report/objects/MemoView.h"
#include "report/objects/PictureView.h"
#include "report/objects/ReportFont.h"
#include "report/objects/TextMeasure.h"
#include "report/objects/ReportColor.h"
#include "report/runtime/ReportErrors.h"
#include "report/runtime/RunContext.h"

namespace {

// TColor keeps red in its low byte, so this is pure red; the pixel checks compare cells filled
// with it against QColor(Qt::red).
constexpr TColor kRed = 0x0000FF;   // 0x00BBGGRR

// Each test gets a fresh run context, a report built on it and one portrait A4 design page. Memos
// are added to that design page and then printed into the object streams of prepared pages, which
// the tests read back, draw, hit-test or save.
class PreparedPages : public ::testing::Test {
protected:
    PreparedPages()
    {
        // Log messages from the run are collected in `log`; capturing `this` works because the
        // context is a member and lives exactly as long as the fixture.
        context.OnLog = [this](const QString& message) { log << message; };
        // The design page supplies the paper, margins and geometry that every AddPage and
        // InsertPage copies, and it owns every object the tests create.
        design = report.AddPage();
        design->ApplyPaper(kPaperA4, 0, 0, -1, poPortrait);
    }

    // Every prepared-page operation goes through the report's own page list, so pages added here
    // are the ones SaveToFile writes.
    TrpEMFPages& Pages() { return *report.EMFPages; }

    // A memo made on the design page and printed into prepared page `page`.
    TrpMemoView& PrintMemo(int page, const QString& name, QRect r, TColor fill = clTransparent)
    {
        // AddObject takes ownership and hands back the raw pointer, so the returned reference
        // stays valid while the design page lives; the cast holds because a TrpMemoView was just
        // passed in.
        auto* memo = static_cast<TrpMemoView*>(design->AddObject(std::make_unique<TrpMemoView>()));
        memo->Name = name;
        memo->SetBounds(r.x(), r.y(), r.width(), r.height());
        // The memo's text is its name, so tests can recognise a restored object by either.
        memo->Memo = QStringList{name};
        memo->FillColor = fill;
        Print(page, *memo);
        return *memo;
    }

    // The page index must already exist through AddPage or InsertPage; the entry is appended after
    // whatever the stream already holds.
    void Print(int page, TrpView& view)
    {
        // Restored objects come back with PrintedForm false, as the lifetime test checks, so the
        // flag only marks the copy being written.
        view.PrintedForm = true;
        view.PrintToStream(Pages().Page(page).ObjectStream);
    }

    // The page drawn into an image of the given size, into the rectangle given.
    QImage Drawn(int page, QSize size, QRect rect)
    {
        // Filled white first, so any pixel the page does not paint reads as white in the colour
        // checks.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Draw releases the live objects of a page that is not visible, so without this the page
        // would never be built or painted.
        Pages().Page(page).Visible = true;
        Pages().Draw(page, painter, rect);
        return image;
    }

    // Declared before `report`, which is constructed from it; members initialise in declaration
    // order.
    TrpRunContext context;
    TrpReport report{context};
    TrpPage* design = nullptr;
    QStringList log;
};

// The new page copies orientation, paper size, margin switch, margins and geometry from the design
// page, starts hidden, and fires OnBeginPage with the run's page number.
TEST_F(PreparedPages, ANewPageTakesTheDesignPagesPaperAndTellsTheReport)
{
    design->ApplyPaper(kPaperA4, 0, 0, -1, poLandscape);
    design->MarginsOn = false;
    design->LeftMargin = 36;
    design->BottomMargin = 18;
    std::vector<int> begun;
    report.OnBeginPage = [&begun](int pageNo) { begun.push_back(pageNo); };
    context.CurrentReport = &report;
    context.PageNo = 4;
    Pages().AddPage(*design);

    const TrpEMFPage& page = Pages().Page(0);
    EXPECT_EQ(page.Orientation, poLandscape);
    EXPECT_EQ(page.PaperWidth, design->PaperWidth);
    EXPECT_EQ(page.PaperHeight, design->PaperHeight);
    EXPECT_FALSE(page.MarginsOn);
    EXPECT_EQ(page.LeftMargin, 36);
    EXPECT_EQ(page.BottomMargin, 18);
    EXPECT_EQ(page.PaperGeometry.PageWidth, design->PaperGeometry.PageWidth);
    // A fresh stream holds only the template version byte; printed objects follow it.
    EXPECT_EQ(page.ObjectStream.data(), QByteArray(1, char(kCurrentTemplateVersion)));
    EXPECT_FALSE(page.Visible);
    // The hook receives context.PageNo, 4, not the index 0 of the new page.
    EXPECT_EQ(begun, std::vector<int>{4});
}

TEST_F(PreparedPages, InsertingAndDeletingKeepTheOrder)
{
    for (int i = 0; i < 3; ++i) {
        Pages().AddPage(*design);
        PrintMemo(i, QStringLiteral("M%1").arg(i), QRect(10, 10, 50, 20));
    }
    // Trace: M0 M1 M2, then a blank at 1 gives M0 _ M1 M2, the blank at 99 is appended as M0 _ M1
    // M2 _, and deleting 0 leaves _ M1 M2 _, four pages.
    Pages().InsertPage(1, *design);
    Pages().InsertPage(99, *design);   // beyond the end: appended
    Pages().Delete(0);
    ASSERT_EQ(Pages().Count(), 4);
    // Restoring builds the live page from the stream; a page with no printed objects yields an
    // empty name.
    const auto firstName = [this](int index) {
        Pages().RestoreObjects(index);
        const TrpPage& live = *Pages().Page(index).LivePage;
        return live.Objects.empty() ? QString() : live.Objects.front()->Name;
    };
    EXPECT_EQ(firstName(0), QString());
    EXPECT_EQ(firstName(1), QStringLiteral("M1"));
    EXPECT_EQ(firstName(2), QStringLiteral("M2"));
    EXPECT_EQ(firstName(3), QString());
}

TEST_F(PreparedPages, LiveObjectsAreBuiltWhenDrawnAndReleasedWhenNotVisible)
{
    Pages().AddPage(*design);
    PrintMemo(0, QStringLiteral("Title"), QRect(20, 30, 200, 40));
    PrintMemo(0, QStringLiteral("Body"), QRect(20, 80, 300, 60));
    TrpEMFPage& page = Pages().Page(0);
    EXPECT_EQ(page.LivePage, nullptr) << "printing leaves only the stream";

    // The rectangle is taller than the image and only needs to make Draw build the objects.
    Drawn(0, QSize(100, 100), QRect(0, 0, 100, 140));
    ASSERT_NE(page.LivePage, nullptr);
    ASSERT_EQ(page.LivePage->Objects.size(), 2u);
    const TrpView& body = *page.LivePage->Objects[1];
    EXPECT_EQ(body.Name, QStringLiteral("Body"));
    // Restored geometry matches what was printed, to the pixel.
    EXPECT_EQ(QRect(body.Left, body.Top, body.Width, body.Height), QRect(20, 80, 300, 60));
    EXPECT_FALSE(body.PrintedForm);
    EXPECT_EQ(context.CurrentPage, nullptr) << "the page is current only while it is drawn";

    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    page.Visible = false;
    // An invisible page releases its live objects even with an empty rectangle, and the run
    // context must not keep pointing at the freed page or its views.
    Pages().Draw(0, painter, QRect());
    EXPECT_EQ(page.LivePage, nullptr);
    EXPECT_EQ(context.CurrentPage, nullptr) << "no run variable points at the freed page";
    EXPECT_EQ(context.CurrentView, nullptr);

    Drawn(0, QSize(100, 100), QRect(0, 0, 100, 140));
    EXPECT_NE(page.LivePage, nullptr) << "drawn again, the objects come back";
}

TEST_F(PreparedPages, APageDrawsScaledIntoItsRectangle)
{
    Pages().AddPage(*design);
    PrintMemo(0, QStringLiteral("Cell"), QRect(100, 100, 50, 20), kRed);
    const int pw = design->PaperGeometry.PageWidth;
    const int ph = design->PaperGeometry.PageHeight;
    // A zero page width would make the images below empty and the pixel checks meaningless.
    ASSERT_GT(pw, 0);

    // Zoom 1, shifted by (10, 20): the cell covers 110..160 x 120..140.
    const QImage one = Drawn(0, QSize(pw + 20, ph + 40), QRect(10, 20, pw, ph));
    // (135, 130) lies inside the cell, (105, 130) just left of it and (135, 145) just below it.
    EXPECT_EQ(one.pixelColor(135, 130), QColor(Qt::red));
    EXPECT_EQ(one.pixelColor(105, 130), QColor(Qt::white));
    EXPECT_EQ(one.pixelColor(135, 145), QColor(Qt::white));

    // Zoom 2: the cell covers 200..300 x 200..240.
    const QImage two = Drawn(0, QSize(2 * pw, 2 * ph), QRect(0, 0, 2 * pw, 2 * ph));
    // (290, 235) is inside 200..300 x 200..240; (190, 220) lies left of the cell and (250, 250)
    // below it.
    EXPECT_EQ(two.pixelColor(290, 235), QColor(Qt::red));
    EXPECT_EQ(two.pixelColor(190, 220), QColor(Qt::white));
    EXPECT_EQ(two.pixelColor(250, 250), QColor(Qt::white));
}

// A sheet drawn into a rectangle narrower than its height gives it (a page without margins in
// the printable area inside them) narrows its text with its boxes: a value that fits its box at
// zoom 1 is drawn as wide as the same value in a box far wider than it, at every zoom.
TEST_F(PreparedPages, AnUnevenlyStretchedPageNarrowsItsTextWithItsBoxes)
{
    Pages().AddPage(*design);
    const QString value = QStringLiteral("255-256-12");
    // Both cells share a left edge of 100 and centred text of size 8, differing only in top and
    // width.
    const auto cell = [&](int top, int width) {
        auto* memo = static_cast<TrpMemoView*>(design->AddObject(std::make_unique<TrpMemoView>()));
        memo->Memo = QStringList{value};
        memo->Font.Size = 8;
        memo->Alignment = taCenter;
        memo->SetBounds(100, top, width, 20);
        Print(0, *memo);
    };
    TrpFont font;
    font.Size = 8;
    // Measured with the same font measure the engine uses, so the narrow cell is exactly as wide
    // as its text needs.
    const int textWidth =
        context.TextMeasures.Measure(font, FontPixelHeight(8), &context.ScratchBitmap, 0).Width(value);
    cell(100, textWidth + 2 * 2);   // just wide enough: the text and its gaps of 2
    cell(200, 300);
    // The columns holding ink in the rows from top to bottom.
    const auto inkWidth = [](const QImage& image, int top, int bottom) {
        int first = image.width(), last = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return last - first + 1;
    };
    const int pw = design->PaperGeometry.PageWidth;
    const int ph = design->PaperGeometry.PageHeight;
    for (const double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        const QSize size(int(pw * zoom), int(ph * zoom));
        // The rectangle is three quarters as wide as the image but full height, so horizontal
        // scale is 3/4 of vertical; at zoom 2 it is 1.5 page widths wide and 2 high.
        const QImage image = Drawn(0, size, QRect(0, 0, int(pw * zoom * 3 / 4), size.height()));
        const int whole = inkWidth(image, int(200 * zoom), int(220 * zoom));
        // Narrowed with the sheet, to three quarters.
        EXPECT_GT(whole, int(textWidth * zoom / 2));
        EXPECT_LE(whole, int(textWidth * zoom * 3 / 4) + 1);
        // The tight cell's text must not be squeezed below the wide cell's, allowing a pixel of
        // rounding.
        EXPECT_GE(inkWidth(image, int(100 * zoom), int(120 * zoom)), whole - 1);
    }
}

TEST_F(PreparedPages, StoringLiveObjectsWritesTheirEditsBack)
{
    Pages().AddPage(*design);
    PrintMemo(0, QStringLiteral("Edited"), QRect(10, 10, 50, 20));
    Pages().RestoreObjects(0);
    Pages().Page(0).LivePage->Objects.front()->Left = 333;
    // ReleaseObjects drops the live page, so the 333 read after the second restore can only come
    // from what StoreObjects wrote into the stream.
    Pages().StoreObjects(0);
    Pages().ReleaseObjects(0);
    Pages().RestoreObjects(0);
    EXPECT_EQ(Pages().Page(0).LivePage->Objects.front()->Left, 333);
}

// Under covers 10..110 x 10..60 and Over 50..150 x 30..80; where they overlap, the later entry in
// the stream wins.
TEST_F(PreparedPages, HitTestTakesTheObjectPrintedLast)
{
    Pages().AddPage(*design);
    PrintMemo(0, QStringLiteral("Under"), QRect(10, 10, 100, 50));
    PrintMemo(0, QStringLiteral("Over"), QRect(50, 30, 100, 50));
    QString clicked;
    report.OnObjectClick = [&clicked](TrpView* view) { clicked = view->Name; };
    const auto click = [&](QPoint p) {
        clicked.clear();
        TrpObjectHit hit;
        // With the click flag set, ObjectAt calls OnObjectClick for the object hit; a false return
        // means nothing was hit and the lambda reports "-".
        const bool handled = Pages().ObjectAt(0, p, true, hit);
        return handled ? clicked : QStringLiteral("-");
    };
    EXPECT_EQ(click(QPoint(60, 40)), QStringLiteral("Over"));
    EXPECT_EQ(click(QPoint(20, 20)), QStringLiteral("Under"));
    // (149, 79) is Over's last pixel, while (150, 80) lies on its far edges and also outside
    // Under.
    EXPECT_EQ(click(QPoint(149, 79)), QStringLiteral("Over"));
    EXPECT_EQ(click(QPoint(150, 80)), QStringLiteral("-")) << "the far edges lie outside";
    EXPECT_EQ(click(QPoint(500, 500)), QStringLiteral("-"));
}

TEST_F(PreparedPages, LinkObjectsShowTheirTagAndOpenOnlyWebAndMailAddresses)
{
    const struct {
        const char* tag;
        const char* opened;     // the address a click opens
        const char* pageLink;   // the page reference a click gives back
    } cases[] = {
        {"https://example.org/a?b=1", "https://example.org/a?b=1", ""},
        {"mailto:silo@example.org", "mailto:silo@example.org", ""},
        {"@3", "", "@3"},
        {"file:///etc/passwd", "", ""},
        {"/usr/bin/xterm", "", ""},
    };
    // Each link is 10 high and 20 apart, so the point (5, 20i + 5) falls inside only the i-th one.
    Pages().AddPage(*design);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        TrpMemoView* link = static_cast<TrpMemoView*>(design->AddObject(std::make_unique<TrpMemoView>()));
        link->Name = QStringLiteral("URL%1").arg(i);
        link->SetBounds(0, 20 * i, 100, 10);
        link->Tag = QString::fromUtf8(cases[i].tag);
        Print(0, *link);
    }
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QPoint inside(5, 20 * i + 5);
        TrpObjectHit over;
        // Hovering, without the click flag, reports a pointing hand and shows the tag whatever it
        // holds.
        ASSERT_TRUE(Pages().ObjectAt(0, inside, false, over));
        EXPECT_EQ(over.Cursor, Qt::PointingHandCursor);
        EXPECT_EQ(over.Text, QString::fromUtf8(cases[i].tag));

        TrpObjectHit click;
        // Every link is handled on click, but only web and mail addresses fill OpenUrl; a tag
        // starting with @ comes back in Text as a page reference, and other tags give neither.
        ASSERT_TRUE(Pages().ObjectAt(0, inside, true, click)) << cases[i].tag;
        EXPECT_EQ(click.OpenUrl.toString(), QString::fromUtf8(cases[i].opened)) << cases[i].tag;
        EXPECT_EQ(click.Text, QString::fromUtf8(cases[i].pageLink)) << cases[i].tag;
    }
}

TEST(OpenableLink, OnlyWebAndMailAddresses)
{
    const std::pair<const char*, bool> cases[] = {
        {"http://example.org", true},       {"HTTPS://example.org/x", true},  {" https://example.org ", true},
        {"mailto:a@example.org", true},     {"file:///etc/passwd", false},     {"javascript:alert(1)", false},
        {"ftp://example.org/x", false},     {"http://", false},                {"mailto:", false},
        {"/bin/sh", false},                 {"calc.exe", false},               {"", false},
    };
    // Schemes match regardless of case and surrounding spaces are ignored, but an address with
    // nothing after the scheme, any other scheme and a bare path all give an invalid URL.
    for (const auto& [tag, openable] : cases)
        EXPECT_EQ(OpenableLink(QString::fromUtf8(tag)).isValid(), openable) << tag;
}

// Files are written into a temporary directory that QTemporaryDir removes when the fixture is
// destroyed.
class PreparedReportFiles : public PreparedPages {
protected:
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QTemporaryDir dir;
};

TEST_F(PreparedReportFiles, PagesSurviveAFile)
{
    const struct {
        int size;
        uint8_t orientation;
        bool marginsOn;
    } papers[] = {{kPaperA4, poPortrait, true}, {kPaperA4, poLandscape, false}, {11, poPortrait, true}};
    for (int i = 0; i < 3; ++i) {
        design->ApplyPaper(papers[i].size, 0, 0, -1, papers[i].orientation);
        design->MarginsOn = papers[i].marginsOn;
        design->TopMargin = 10 * i;
        Pages().AddPage(*design);
        PrintMemo(i, QStringLiteral("Page%1Memo").arg(i), QRect(10 + i, 20, 100, 30), kRed);
    }
    TrpPictureView& picture = static_cast<TrpPictureView&>(*design->AddObject(std::make_unique<TrpPictureView>()));
    picture.SetBounds(5, 200, 40, 40);
    picture.Picture = TrpGraphic(gkBitmap, SampleImageFile("PNG", Qt::blue));
    // The picture follows page 1's memo in its stream, so after reading it is object index 1
    // there.
    Print(1, picture);
    // The report's generator travels in the file and is read into the reader's ReportInfo.
    report.ReportInfo.Generator = 77;
    Pages().SaveToFile(Path("three.rpp"));

    TrpReport reader(context);
    reader.EMFPages->LoadFromFile(Path("three.rpp"));
    ASSERT_EQ(reader.EMFPages->Count(), 3);
    EXPECT_EQ(reader.ReportInfo.Generator, 77);
    for (int i = 0; i < 3; ++i) {
        const TrpEMFPage& a = Pages().Page(i);
        const TrpEMFPage& b = reader.EMFPages->Page(i);
        EXPECT_EQ(b.Size, a.Size);
        EXPECT_EQ(b.PaperWidth, a.PaperWidth);
        EXPECT_EQ(b.PaperHeight, a.PaperHeight);
        EXPECT_EQ(b.Orientation, a.Orientation);
        EXPECT_EQ(b.PaperBin, a.PaperBin);
        EXPECT_EQ(b.MarginsOn, a.MarginsOn);
        EXPECT_EQ(b.TopMargin, a.TopMargin);
        EXPECT_EQ(b.PaperGeometry.PageWidth, a.PaperGeometry.PageWidth);
        // The object streams must come back byte for byte, not merely equivalent.
        EXPECT_EQ(b.ObjectStream.data(), a.ObjectStream.data());
    }
    reader.EMFPages->RestoreObjects(1);
    const TrpPage& live = *reader.EMFPages->Page(1).LivePage;
    ASSERT_EQ(live.Objects.size(), 2u);
    const auto* read = dynamic_cast<const TrpPictureView*>(live.Objects[1].get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Picture.Data(), picture.Picture.Data());
}

TEST_F(PreparedReportFiles, AReportOfNoPagesReadsBackAsNoPages)
{
    Pages().SaveToFile(Path("empty.rpp"));
    TrpReport reader(context);
    // Loading replaces the existing pages rather than appending to them, so this extra page must
    // vanish.
    reader.EMFPages->AddPage(*design);
    reader.EMFPages->LoadFromFile(Path("empty.rpp"));
    EXPECT_EQ(reader.EMFPages->Count(), 0);
}

TEST_F(PreparedReportFiles, ADamagedFileLeavesThePagesAsTheyWere)
{
    Pages().AddPage(*design);
    PrintMemo(0, QStringLiteral("Kept"), QRect(10, 10, 50, 20));
    Pages().AddPage(*design);
    Pages().SaveToFile(Path("whole.rpp"));
    QFile file(Path("whole.rpp"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Cutting the last three bytes damages the final record, which belongs to the second page.
    file.resize(file.size() - 3);
    file.close();

    try {
        Pages().LoadFromFile(Path("whole.rpp"));
        FAIL() << "a truncated file was read";
    } catch (const EReadError& error) {
        EXPECT_STREQ(error.what(), "Сохранённый отчёт повреждён на странице 2");
    }
    // Loading is all or nothing: after the failure the two original pages and their objects
    // remain.
    ASSERT_EQ(Pages().Count(), 2);
    Pages().RestoreObjects(0);
    EXPECT_EQ(Pages().Page(0).LivePage->Objects.front()->Name, QStringLiteral("Kept"));
}

TEST_F(PreparedReportFiles, AFileWhoseObjectsTheEngineCannotLayOutIsRefusedAtOnce)
{
    Pages().AddPage(*design);
    PrintMemo(0, QStringLiteral("Kept"), QRect(10, 10, 50, 20));
    const struct {
        const char* what;
        std::function<void(TrpMemoView&)> spoil;
    } cases[] = {
        {"far outside any page", [](TrpMemoView& m) { m.Left = 1'000'001; }},
        {"of a negative height beyond a thousand pages", [](TrpMemoView& m) { m.Height = -1'000'001; }},
        {"with a frame wider than a thousand pages", [](TrpMemoView& m) { m.FrameWidth = 2e6f; }},
        {"with a font of a hundred thousand points", [](TrpMemoView& m) { m.Font.Size = 100'000; }},
        {"with characters a page apart and more", [](TrpMemoView& m) { m.CharSpacing = 1001; }},
    };
    // Each case writes a fresh two-page file whose second page holds one memo with a value out of
    // range; loading must fail naming page 2 before any page is replaced.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TrpReport writer(context);
        TrpPage* page = writer.AddPage();
        writer.EMFPages->AddPage(*page);
        writer.EMFPages->AddPage(*page);
        auto* memo = static_cast<TrpMemoView*>(page->AddObject(std::make_unique<TrpMemoView>()));
        memo->SetBounds(10, 10, 50, 20);
        c.spoil(*memo);
        memo->PrintedForm = true;
        memo->WriteEntry(writer.EMFPages->Page(1).ObjectStream);
        writer.EMFPages->SaveToFile(Path("spoilt.rpp"));
        try {
            Pages().LoadFromFile(Path("spoilt.rpp"));
            FAIL() << "read without complaint";
        } catch (const EReadError& error) {
            EXPECT_STREQ(error.what(), "Сохранённый отчёт повреждён на странице 2");
        }
        // The fixture's single page is still there after each refused file.
        ASSERT_EQ(Pages().Count(), 1) << "the pages stay as they were";
    }
}

TEST_F(PreparedReportFiles, AFailedSaveKeepsThePreviousFile)
{
    const QString path = Path("previous.rpp");
    {
        QFile previous(path);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("previous contents");
    }
    Pages().AddPage(*design);
    // A printer name longer than a file's string can hold fails the write half-way.
    TrpPrinter& printer = context.ReportPrinter;
    // Writing fails partway through the page data, after writing has begun.
    printer.Printers[printer.CurrentIndex] = QString(70000, QLatin1Char('x'));
    EXPECT_THROW(Pages().SaveToFile(path), EWriteError);
    QFile previous(path);
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), QByteArray("previous contents"));
    // The old contents survive and no partial file is left beside them, so a failed save never
    // touches the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("previous.rpp")});
}

// What keeps a prepared report from being read or written is told in the system's words, in
// Russian; the pages stay as they were.
TEST_F(PreparedReportFiles, WhatTheSystemRefusesIsToldInItsOwnWords)
{
    Pages().AddPage(*design);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.rpp")));
    {
        QFile plain(Path("plain"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* what;
        QString path;
        QString reason;
    } places[] = {
        {"a folder where the file is expected", Path("folder.rpp"), QStringLiteral("Это каталог")},
        {"a file where a folder is expected", Path("plain/report.rpp"), QStringLiteral("Это не каталог")},
        {"no file", Path("none.rpp"), QStringLiteral("Нет такого файла или каталога")},
    };
    for (const auto& c : places) {
        SCOPED_TRACE(c.what);
        try {
            Pages().LoadFromFile(c.path);
            ADD_FAILURE() << "read";
        } catch (const EReadError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(c.path, c.reason));
        }
        EXPECT_EQ(Pages().Count(), 1);
        // The missing-file case skips saving, since saving there would succeed and create the
        // file.
        if (&c == &places[2])
            continue;   // a new file is made where there was none
        try {
            Pages().SaveToFile(c.path);
            ADD_FAILURE() << "written";
        } catch (const EWriteError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Не удалось записать файл \"%1\": %2").arg(c.path, c.reason));
        }
    }
}

TEST_F(PreparedReportFiles, ADamagedObjectStreamFailsThatPageOnly)
{
    Pages().AddPage(*design);
    PrintMemo(0, QStringLiteral("Fine"), QRect(10, 10, 50, 20));
    Pages().AddPage(*design);
    // Byte 7 lands right after page 1's version byte, where an object entry is expected.
    WriteFrByte(Pages().Page(1).ObjectStream, 7);   // no object has type 7
    try {
        Pages().RestoreObjects(1);
        FAIL() << "an unknown entry was read";
    } catch (const EReadError& error) {
        // Pages are numbered from 1 in the message, so index 1 is reported as page 2.
        EXPECT_STREQ(error.what(), "Сохранённый отчёт повреждён на странице 2");
    }
    // The failed page gets no live page, while page 0 still restores its single memo.
    EXPECT_EQ(Pages().Page(1).LivePage, nullptr);
    Pages().RestoreObjects(0);
    EXPECT_EQ(Pages().Page(0).LivePage->Objects.size(), 1u);
}

TEST_F(PreparedReportFiles, TheOldestLayoutBecomesAPictureOverEachPage)
{
    // The oldest layout is assembled by hand: the header bytes, a page count, then one page record
    // ending in a metafile.
    QByteArray bytes("Printer\r\0", 9);
    // Little-endian: the low byte is appended first.
    const auto putInt = [&bytes](int v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char(v >> (8 * i)));
    };
    const QByteArray metafile = SampleMetafile(qRgb(0, 0, 255), 200, 100);
    putInt(1);
    // bytes.size() is read before this int is appended, so it counts the 13 header and count
    // bytes; the 16 covers this int, two bytes, two ints and two more bytes, making the value the
    // offset just past the metafile.
    putInt(int(bytes.size()) + 16 + int(metafile.size()));
    bytes.append(char(kPaperA4)).append('\0');
    putInt(2100), putInt(2970);
    bytes.append('\0').append('\1');
    bytes += metafile;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Pages().LoadFromStream(&buffer);

    ASSERT_EQ(Pages().Count(), 1);
    // Pages read from this layout get a paper bin of -1.
    EXPECT_EQ(Pages().Page(0).PaperBin, -1);
    Pages().RestoreObjects(0);
    const TrpPage& live = *Pages().Page(0).LivePage;
    ASSERT_EQ(live.Objects.size(), 1u);
    const TrpView& picture = *live.Objects.front();
    EXPECT_EQ(picture.TypeCode, otPicture);
    const TPaperGeometry& g = Pages().Page(0).PaperGeometry;
    // The metafile becomes a single picture object stretched over the whole page geometry.
    EXPECT_EQ(QRect(picture.Left, picture.Top, picture.Width, picture.Height), QRect(0, 0, g.PageWidth, g.PageHeight));
    const QImage image = Drawn(0, QSize(g.PageWidth, g.PageHeight), QRect(0, 0, g.PageWidth, g.PageHeight));
    // A point halfway across and a quarter down falls within the stretched metafile, so it must
    // show the sample's blue.
    EXPECT_EQ(image.pixelColor(g.PageWidth / 2, g.PageHeight / 4), QColor(Qt::blue));
}

}  // namespace
