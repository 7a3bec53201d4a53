#include "cashier/NumeroToLetra.h"
#include "ui/SilentAbort.h"

#include <gtest/gtest.h>

namespace {

TEST(NumeroToLetra, SpellsAmountsInCapitalSpanishWords)
{
    const std::pair<double, const char*> cases[] = {
        {0, "CERO"},
        {1, "UNO"},
        {16, "DIECISEIS"},
        {21, "VEINTIUNO"},
        {31, "TREINTA Y UNO"},
        {100, "CIEN"},
        {101, "CIENTO UNO"},
        {115, "CIENTO QUINCE"},
        {1000, "MIL"},
        {1021, "MIL VEINTIUNO"},
        {1500, "MIL QUINIENTOS"},
        {21000, "VEINTIUNO MIL"},
        {101000, "CIENTO UNO MIL"},
        {1000000, "UN MILLON"},
        {21000000, "VEINTIUN MILLONES"},
        {1000000000, "MIL MILLONES"},
        {1001000000, "MIL UN MILLONES"},
        {2500000000, "DOS MIL QUINIENTOS MILLONES"},
        {1234567, "UN MILLON DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE"},
        {12.5, "DOCE CON CINCUENTA"},
        {0.99, "CERO CON NOVENTA Y NUEVE"},
        {-3, "MENOS TRES"},
        {-1500, "MENOS MIL QUINIENTOS"},
        // a million that is part of thousands of millions keeps the plural
        {2000001, "DOS MILLONES UNO"},
        {1000001, "UN MILLON UNO"},
        // before "MIL" of the thousands of millions a one is "UN", a lone one is not spoken
        {21000000000, "VEINTIUN MIL MILLONES"},
        {1000000000000 - 1, "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES "
                            "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE"},
        // cents that round up to a whole hundred are spoken as such, after "CON"
        {0.999, "CERO CON CIEN"},
        {-0.5, "MENOS CERO CON CINCUENTA"},
        {999999999999.99, "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES "
                          "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE CON NOVENTA Y NUEVE"},
    };
    for (const auto& [amount, words] : cases)
        EXPECT_EQ(NumeroToLetra(amount).toStdString(), words) << amount;
}

TEST(NumeroToLetra, AmountsBeyondTwelveDigitsEndTheActionSilently)
{
    for (const double amount : {1e12, 999999999999.995 + 1, -1e13, std::nan("")})
        EXPECT_THROW(NumeroToLetra(amount), SilentAbort) << amount;
}

}  // namespace
