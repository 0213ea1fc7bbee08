// The developer dialog's words for the service's records and its form rules, as tables.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "library/developer/developer_texts.h"

namespace tandra::developer {
namespace {

QJsonObject object(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST(DeveloperTexts, VersionsAreFilledToThreeNumbersOrLeftAsTyped) {
    const std::pair<const char*, const char*> cases[] = {
        {"2", "2.0.0"},
        {"2.0", "2.0.0"},
        {"  V1.4 ", "1.4.0"},
        {"v3.1.2", "3.1.2"},
        {"01.02.3", "1.2.3"},
        {"1.0.0-beta.1", "1.0.0-beta.1"},
        {"1.0.0+build.01", "1.0.0+build.01"},
        {"1.0.0+build-7", "1.0.0+build-7"},
        {"1.0.0-rc+exp.7", "1.0.0-rc+exp.7"},
        {"1-0a", "1.0.0-0a"},
        {"1.0.0-beta.01", ""},
        {"1.2.3.4", ""},
        {"1..3", ""},
        {"1.2.x", ""},
        {"1.0.0-", ""},
        {"1.0.0+", ""},
        {"1.0.0-be_ta", ""},
        {"99999999999999999999", ""},
        {"", ""},
    };
    for (const auto& [typed, normal] : cases) {
        EXPECT_EQ(normalizeVersion(QString::fromUtf8(typed)), QString::fromUtf8(normal)) << typed;
    }
}

TEST(DeveloperTexts, SubmissionStatusesHaveALabelAndATone) {
    const struct {
        const char* status;
        const char* label;
        const char* tone;
    } cases[] = {
        {"checking", "Checking", "neutral"},
        {"in_review", "In review", "neutral"},
        {"changes_requested", "Changes requested", "warning"},
        {"approved", "Approved \u2014 waiting to be listed", "success"},
        {"listed", "Listed in the gallery", "success"},
        {"rejected", "Not accepted", "danger"},
        {"withdrawn", "Withdrawn", "neutral"},
        {"unlisted", "Removed from the gallery", "neutral"},
        {"Listed", "Status unavailable", "neutral"},
        {"", "Status unavailable", "neutral"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(submissionStatusText(one.status), QString::fromUtf8(one.label)) << one.status;
        EXPECT_EQ(submissionTone(one.status), one.tone) << one.status;
    }
}

TEST(DeveloperTexts, AChecksReportAndASubmissionReadAsPlainText) {
    EXPECT_EQ(checksText(object(R"({"checks": [{"status": "warn", "title": "T", "details": ["D1", "D2"]},
                                                {"status": "pass", "title": "Size"},
                                                {"status": "fail", "title": "Icon", "details": ["missing"]},
                                                {"status": "later", "title": "Scan"}]})")),
              QString::fromUtf8("Warning \u2014 T\nD1\nD2\n\nPass \u2014 Size\n\nNeeds a fix \u2014 Icon\nmissing\n\n"
                                "Not checked yet \u2014 Scan\n\n"));
    EXPECT_EQ(checksText(object(R"({"other": 1})")), "");

    // Notes holding %-marks are filled in one pass, not read as places.
    EXPECT_EQ(submissionText(object(R"({"id": "s1", "status": "in_review", "notes": "Fixes %2",
                                        "review_notes": "Looks fine"})")),
              "In review\nSubmission: s1\n\nRelease notes\nFixes %2\n\nReview notes\nLooks fine\n\n");
    const struct {
        const char* record;
        const char* notes;
    } reviewNotes[] = {
        {R"({"decision_notes": "A", "review_notes": "B", "decision": {"notes": "C"}})", "A"},
        {R"({"review_notes": "B", "decision": {"notes": "C"}})", "B"},
        {R"({"decision": {"notes": "C"}})", "C"},
    };
    for (const auto& one : reviewNotes) {
        EXPECT_TRUE(submissionText(object(one.record)).contains(QStringLiteral("Review notes\n%1\n").arg(one.notes)))
            << one.record;
    }
    EXPECT_EQ(submissionText(object(R"({"id": "s2", "status": "listed", "notes": "N",
        "report": {"checks": [{"status": "pass", "title": "Size"}]},
        "review_report": {"checks": [{"status": "fail", "title": "Name", "details": ["taken"]}]},
        "details": {"summary": "Sum", "description": "Desc", "tags": ["dark", "calm"]}})")),
              QString::fromUtf8("Gallery text (yours, replaces the file's)\nSum\nDesc\nTags: dark, calm\n\n"
                                "Listed in the gallery\nSubmission: s2\n\nRelease notes\nN\n\nReview notes\n\n\n"
                                "Pass \u2014 Size\n\nNeeds a fix \u2014 Name\ntaken\n\n"));
    EXPECT_TRUE(submissionText(object(R"({"details": {"summary": "Sum", "tags": []}})"))
                    .startsWith("Gallery text (yours, replaces the file's)\nSum\n\n\n"));
}

TEST(DeveloperTexts, AListingSaysWhatWaitsOnIt) {
    const std::pair<const char*, const char*> statuses[] = {
        {R"({})", "Listed"},
        {R"({"requests": [{"kind": "edit", "status": "pending"}]})", "New text in review"},
        {R"({"requests": [{"kind": "edit", "status": "approved"}]})", "New text at the next publish"},
        {R"({"requests": [{"kind": "edit", "status": "rejected"}, {"kind": "remove"}]})", "Leaving at the next publish"},
        {R"({"requests": [{"kind": "edit", "status": "approved"}, {"kind": "remove"}]})",
         "New text at the next publish"},
        {R"({"requests": [{"kind": "edit", "status": "rejected"}]})", "Listed"},
    };
    for (const auto& [listing, text] : statuses) {
        EXPECT_EQ(listingStatusText(object(listing)), text) << listing;
    }
    EXPECT_EQ(listingText({}), "");
    EXPECT_EQ(listingText(object(R"({"item_id": "com.example.dusk", "listed_version": "1.2.0"})")),
              "\nGallery ID: com.example.dusk\nListed version: 1.2.0\n\n"
              "Open the Gallery once so Studio can show this listing's current text.\n\n"
              "\nTo change the file itself (its name, preview, or contents), send an update from Submit.");
    EXPECT_EQ(listingText(object(R"({"name": "Dusk", "item_id": "d", "listed_version": "1.0.0",
        "current": {"summary": "Calm", "tags": []},
        "requests": [{"kind": "edit", "status": "pending", "summary": "Calmer"},
                     {"kind": "edit", "status": "approved", "summary": "Calmest"}, {"kind": "remove"}]})")),
              "Dusk\nGallery ID: d\nListed version: 1.0.0\n\nSummary\nCalm\n\nDescription\n(none)\n\nTags\n(none)\n\n"
              "New text is waiting for review:\nCalmer\n"
              "New text is approved and appears at the next publish:\nCalmest\n"
              "Leaving the gallery at its next publish. Copies people already installed keep working. You can "
              "cancel until then.\n"
              "\nTo change the file itself (its name, preview, or contents), send an update from Submit.");
}

TEST(DeveloperTexts, ProfilePicturesSayTheirStateAndWhetherTheyCanGo) {
    const struct {
        const char* kind;
        const char* record;
        const char* text;
        bool removable;
    } cases[] = {
        {"logo", "{}", "Logo: not set", false},
        {"banner", R"({"status": "pending", "width": 1500, "height": 500})", "Banner: in review (1500 \u00D7 500)",
         true},
        {"logo", R"({"status": "pending"})", "Logo: in review (0 \u00D7 0)", true},
        {"logo", R"({"status": "approved"})", "Logo: approved, live at the next publish", true},
        {"logo", R"({"status": "approved", "action": "clear"})", "Logo: removed at the next publish", false},
        {"banner", R"({"status": "applied"})", "Banner: live on your creator page", true},
        {"banner", R"({"status": "applied", "action": "clear"})", "Banner: not set", false},
        {"logo", R"({"status": "rejected", "decision_notes": "Too small."})", "Logo: not approved. Too small.", false},
        {"logo", R"({"status": "scanning"})", "Logo: scanning", true},
    };
    for (const auto& one : cases) {
        const QJsonObject picture = object(one.record);
        EXPECT_EQ(artStatusText(one.kind, picture), QString::fromUtf8(one.text)) << one.record;
        EXPECT_EQ(artRemovable(QJsonObject{{one.kind, picture}}, one.kind), one.removable) << one.record;
    }
}

TEST(DeveloperTexts, FingerprintsAndTagsAreShownAndSplit) {
    const QString exact = QString(28, QLatin1Char('a'));
    EXPECT_EQ(shownFingerprint(exact), exact);
    const QString longer = QStringLiteral("0123456789abcdefghijKLMNOPQRs");
    ASSERT_EQ(longer.size(), 29);
    EXPECT_EQ(shownFingerprint(longer), QString::fromUtf8("0123456789abcdefghij\u2026LMNOPQRs"));
    EXPECT_EQ(splitTags(" a, b,, c ,"), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(splitTags("1,2,3,4,5,6,7,8,9,10,11,12"),
              (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    EXPECT_EQ(splitTags(" , "), QStringList());
}

}  // namespace
}  // namespace tandra::developer
