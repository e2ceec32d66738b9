/*
 * Pins down how an error's text, source and number change as it climbs the call chain. Lower
 * routines add their module and sub to the description and leave the number alone; a method at the
 * boundary then wraps the result, prefixes its own signature to the source and substitutes its own
 * number. The expected strings are compared whole, so a changed line break fails here.
 */
#include "common/Error.h"

#include <gtest/gtest.h>

using namespace brevoro;

TEST(ErrorScheme, PassUpAppendsModuleAndSubEndingInCrLf) {
    BrevoroError e(5, QStringLiteral("Disk full"), QStringLiteral("DbConnection.Execute"));
    appendModuleSub(e, QStringLiteral("modMain"), QStringLiteral("CheckForAssisting"));
    EXPECT_EQ(e.description(), QStringLiteral("Disk full\r\nModule: modMain\r\nSub: CheckForAssisting\r\n"));
    EXPECT_EQ(e.number(), 5);
}

TEST(ErrorScheme, MethodWrapperBuildsHeaderNumberSourceAndProviderList) {
    BrevoroError e(-2147467259, QStringLiteral("Bad thing"), QStringLiteral("Conn"));
    appendModuleSub(e, QStringLiteral("frmDetails"), QStringLiteral("cmdPrint_Click"));
    const ProviderErrors providers{{-2147467259, QStringLiteral("first")}, {-1, QStringLiteral("second")}};
    // The description already ends in CRLF from the step before, so one more CRLF gives the blank
    // line ahead of the number. That line quotes the old number, -2147467259, but the source with
    // the new prefix.
    wrapForMethod(e, QStringLiteral("RefreshData(3,7)"),
                  QStringLiteral("An unexpected error occurred while refreshing the Patient and Visit data:"),
                  providers, {}, errnum::kDetailsRefresh);
    EXPECT_EQ(e.source(), QStringLiteral("RefreshData(3,7).Conn"));
    EXPECT_EQ(e.number(), errnum::kDetailsRefresh);
    EXPECT_EQ(
        e.description(),
        QStringLiteral("An unexpected error occurred while refreshing the Patient and Visit data:\r\n\r\n"
                       "Bad thing\r\nModule: frmDetails\r\nSub: cmdPrint_Click\r\n\r\n"
                       "(Number: -2147467259, Source: RefreshData(3,7).Conn)\r\n\r\n"
                       "ADO Error -2147467259: first\r\nADO Error -1: second\r\n"));
}

TEST(ErrorScheme, PassOnCodesKeepTheirTextButGetTheSource) {
    BrevoroError e(errnum::kDetailsRefresh, QStringLiteral("already wrapped"),
                   QStringLiteral("RefreshData(1,2).X"));
    wrapForMethod(e, QStringLiteral("ShowForm(frmMain,4)"),
                  QStringLiteral("An unexpected error occurred showing the Details form:"), {},
                  {errnum::kDetailsRefresh}, errnum::kDetailsShow);
    // A number in the pass-on list keeps the header from being added a second time; source and
    // number still change.
    EXPECT_EQ(e.description(), QStringLiteral("already wrapped"));
    EXPECT_EQ(e.source(), QStringLiteral("ShowForm(frmMain,4).RefreshData(1,2).X"));
    EXPECT_EQ(e.number(), errnum::kDetailsShow);
}

TEST(ErrorScheme, NumbersAndListsRead) {
    // The high bit is set, so as qint32 the value is negative: 0x80041B71 reads as -2147214479.
    EXPECT_EQ(errnum::kDetailsShow, qint32(0x80041B71u));
    EXPECT_EQ(errnum::kDetailsRefresh, qint32(0x80041D65u));
    EXPECT_EQ(errnum::kChargesRefresh, qint32(0x80041595u));
    EXPECT_EQ(providerErrorList({}), QString());
    // The boundary lies between these two neighbours: 16389 is not shown, 16390 is.
    EXPECT_FALSE(dataControlShowsError(16389));
    EXPECT_TRUE(dataControlShowsError(16390));
    EXPECT_EQ(signatureText(QStringLiteral("ShowForm"), {QStringLiteral("4")}),
              QStringLiteral("ShowForm(4)"));
    // Without arguments the name stands alone, with no empty parentheses.
    EXPECT_EQ(signatureText(QStringLiteral("ViewDetails")), QStringLiteral("ViewDetails"));
}

TEST(ErrorScheme, PassUpHelperRethrowsWithLines) {
    try {
        passUp(QStringLiteral("frmSplash"), QStringLiteral("CheckUsernames"),
               [] { throw BrevoroError(7, QStringLiteral("x")); });
        // Reached only if passUp swallows the exception.
        FAIL();
    } catch (const BrevoroError& e) {
        EXPECT_TRUE(e.description().endsWith(QStringLiteral("Module: frmSplash\r\nSub: CheckUsernames\r\n")));
    }
}
