// The file format's functions that were there before it marked new ones with "_xlfn.": a list
// that no longer grows.
#include "platform/office/FormulaFunctions_p.h"

#include <algorithm>
#include <iterator>

namespace FormulaRefs {

namespace {

// In order, for a binary search.
constexpr std::string_view kBuiltIn[] = {
    "ABS",         "ACCRINT",    "ACCRINTM",     "ACOS",        "ACOSH",       "ADDRESS",
    "AMORDEGRC",   "AMORLINC",   "AND",          "AREAS",       "ASC",         "ASIN",
    "ASINH",       "ATAN",       "ATAN2",        "ATANH",       "AVEDEV",      "AVERAGE",
    "AVERAGEA",    "AVERAGEIF",  "AVERAGEIFS",   "BAHTTEXT",    "BESSELI",     "BESSELJ",
    "BESSELK",     "BESSELY",    "BETADIST",     "BETAINV",     "BIN2DEC",     "BIN2HEX",
    "BIN2OCT",     "BINOMDIST",  "CEILING",      "CELL",        "CHAR",        "CHIDIST",
    "CHIINV",      "CHITEST",    "CHOOSE",       "CLEAN",       "CODE",        "COLUMN",
    "COLUMNS",     "COMBIN",     "COMPLEX",      "CONCATENATE", "CONFIDENCE",  "CONVERT",
    "CORREL",      "COS",        "COSH",         "COUNT",       "COUNTA",      "COUNTBLANK",
    "COUNTIF",     "COUNTIFS",   "COUPDAYBS",    "COUPDAYS",    "COUPDAYSNC",  "COUPNCD",
    "COUPNUM",     "COUPPCD",    "COVAR",        "CRITBINOM",   "CUMIPMT",     "CUMPRINC",
    "DATE",        "DATEDIF",    "DATEVALUE",    "DAVERAGE",    "DAY",         "DAYS360",
    "DB",          "DCOUNT",     "DCOUNTA",      "DDB",         "DEC2BIN",     "DEC2HEX",
    "DEC2OCT",     "DEGREES",    "DELTA",        "DEVSQ",       "DGET",        "DISC",
    "DMAX",        "DMIN",       "DOLLAR",       "DOLLARDE",    "DOLLARFR",    "DPRODUCT",
    "DSTDEV",      "DSTDEVP",    "DSUM",         "DURATION",    "DVAR",        "DVARP",
    "EDATE",       "EFFECT",     "EOMONTH",      "ERF",         "ERFC",        "ERROR.TYPE",
    "EVEN",        "EXACT",      "EXP",          "EXPONDIST",   "FACT",        "FACTDOUBLE",
    "FALSE",       "FDIST",      "FIND",         "FINDB",       "FINV",        "FISHER",
    "FISHERINV",   "FIXED",      "FLOOR",        "FORECAST",    "FREQUENCY",   "FTEST",
    "FV",          "FVSCHEDULE", "GAMMADIST",    "GAMMAINV",    "GAMMALN",     "GCD",
    "GEOMEAN",     "GESTEP",     "GETPIVOTDATA", "GROWTH",      "HARMEAN",     "HEX2BIN",
    "HEX2DEC",     "HEX2OCT",    "HLOOKUP",      "HOUR",        "HYPERLINK",   "HYPGEOMDIST",
    "IF",          "IFERROR",    "IMABS",        "IMAGINARY",   "IMARGUMENT",  "IMCONJUGATE",
    "IMCOS",       "IMDIV",      "IMEXP",        "IMLN",        "IMLOG10",     "IMLOG2",
    "IMPOWER",     "IMPRODUCT",  "IMREAL",       "IMSIN",       "IMSQRT",      "IMSUB",
    "IMSUM",       "INDEX",      "INDIRECT",     "INFO",        "INT",         "INTERCEPT",
    "INTRATE",     "IPMT",       "IRR",          "ISBLANK",     "ISERR",       "ISERROR",
    "ISEVEN",      "ISLOGICAL",  "ISNA",         "ISNONTEXT",   "ISNUMBER",    "ISODD",
    "ISPMT",       "ISREF",      "ISTEXT",       "JIS",         "KURT",        "LARGE",
    "LCM",         "LEFT",       "LEFTB",        "LEN",         "LENB",        "LINEST",
    "LN",          "LOG",        "LOG10",        "LOGEST",      "LOGINV",      "LOGNORMDIST",
    "LOOKUP",      "LOWER",      "MATCH",        "MAX",         "MAXA",        "MDETERM",
    "MDURATION",   "MEDIAN",     "MID",          "MIDB",        "MIN",         "MINA",
    "MINUTE",      "MINVERSE",   "MIRR",         "MMULT",       "MOD",         "MODE",
    "MONTH",       "MROUND",     "MULTINOMIAL",  "N",           "NA",          "NEGBINOMDIST",
    "NETWORKDAYS", "NOMINAL",    "NORMDIST",     "NORMINV",     "NORMSDIST",   "NORMSINV",
    "NOT",         "NOW",        "NPER",         "NPV",         "OCT2BIN",     "OCT2DEC",
    "OCT2HEX",     "ODD",        "ODDFPRICE",    "ODDFYIELD",   "ODDLPRICE",   "ODDLYIELD",
    "OFFSET",      "OR",         "PEARSON",      "PERCENTILE",  "PERCENTRANK", "PERMUT",
    "PHONETIC",    "PI",         "PMT",          "POISSON",     "POWER",       "PPMT",
    "PRICE",       "PRICEDISC",  "PRICEMAT",     "PROB",        "PRODUCT",     "PROPER",
    "PV",          "QUARTILE",   "QUOTIENT",     "RADIANS",     "RAND",        "RANDBETWEEN",
    "RANK",        "RATE",       "RECEIVED",     "REPLACE",     "REPLACEB",    "REPT",
    "RIGHT",       "RIGHTB",     "ROMAN",        "ROUND",       "ROUNDDOWN",   "ROUNDUP",
    "ROW",         "ROWS",       "RSQ",          "SEARCH",      "SEARCHB",     "SECOND",
    "SERIESSUM",   "SIGN",       "SIN",          "SINH",        "SKEW",        "SLN",
    "SLOPE",       "SMALL",      "SQRT",         "SQRTPI",      "STANDARDIZE", "STDEV",
    "STDEVA",      "STDEVP",     "STDEVPA",      "STEYX",       "SUBSTITUTE",  "SUBTOTAL",
    "SUM",         "SUMIF",      "SUMIFS",       "SUMPRODUCT",  "SUMSQ",       "SUMX2MY2",
    "SUMX2PY2",    "SUMXMY2",    "SYD",          "T",           "TAN",         "TANH",
    "TBILLEQ",     "TBILLPRICE", "TBILLYIELD",   "TDIST",       "TEXT",        "TIME",
    "TIMEVALUE",   "TINV",       "TODAY",        "TRANSPOSE",   "TREND",       "TRIM",
    "TRIMMEAN",    "TRUE",       "TRUNC",        "TTEST",       "TYPE",        "UPPER",
    "USDOLLAR",    "VALUE",      "VAR",          "VARA",        "VARP",        "VARPA",
    "VDB",         "VLOOKUP",    "WEEKDAY",      "WEEKNUM",     "WEIBULL",     "WORKDAY",
    "XIRR",        "XNPV",       "YEAR",         "YEARFRAC",    "YIELD",       "YIELDDISC",
    "YIELDMAT",    "ZTEST",
};

} // namespace

// The comparison is by exact bytes, so the caller must pass capitals with the prefix already
// removed: "SUM" is found, "sum" and "_xlfn.SUM" are not, and an empty name gives false. The
// scanner in FormulaRefs.cpp asks only about calls written without a prefix, and a false answer
// sets CallsOther for the whole formula. MAXIFS, for instance, is not in the list, so a bare
// MAXIFS( counts as another's function, while _xlfn.MAXIFS( is never looked up. A true answer says
// nothing of volatility: NOW and INDIRECT are listed too, and the scanner treats them separately.
bool BuiltInFunction(std::string_view Upper)
{
    // The search is right only while the list stays sorted by character code, where "." and digits
    // come before letters and a shorter name before a longer one that begins with it: LOG, LOG10,
    // LOGEST. A name put in the wrong place may be missed, and may hide others, without any error.
    // The search finds the first entry not less than Upper and then tests that the two are equal:
    // "SUMIFS" lands on itself and gives true, while "SUMX" lands on "SUMX2MY2" and gives false,
    // so the beginning of a listed name does not match.
    return std::binary_search(std::begin(kBuiltIn), std::end(kBuiltIn), Upper);
}

} // namespace FormulaRefs
