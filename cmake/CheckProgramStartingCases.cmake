# Checks zv_program_starting_cases (ProgramStartingCases.cmake), which gives the cases that start
# another program the long time-out: on a source whose cases start one directly, through helpers
# at any depth (tests/support's sources' too), through their fixture, a macro or a class whose
# member starts it, and on cases that do not; and those that start the spreadsheet program,
# which run only a few at once.
# cmake -DWORK_DIR=<scratch folder> -DPROJECT_SOURCE_DIR=<source root> -P CheckProgramStartingCases.cmake
cmake_minimum_required(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/ProgramStartingCases.cmake)
if(NOT DEFINED WORK_DIR OR NOT DEFINED PROJECT_SOURCE_DIR)
  message(FATAL_ERROR "CheckProgramStartingCases: WORK_DIR and PROJECT_SOURCE_DIR must be set")
endif()
file(MAKE_DIRECTORY ${WORK_DIR})
set(CMAKE_CURRENT_SOURCE_DIR ${WORK_DIR})
file(WRITE ${WORK_DIR}/cases.cpp [==[
namespace {

std::string Path(const char* Name) { return std::string("/tmp/") + Name; }

// std::system in a comment outside any definition starts nothing.
std::string Convert(const std::string& File)
{
    const std::string command = "ssconvert '" + File + "' out.xls; echo [x]";
    return std::system(command.c_str()) == 0 ? "" : "failed";
}

std::string MyConvert(const std::string& File) { return File; }

void Twice(const std::string& File)
{
    for (int i = 0; i < 2; ++i)
        Convert(File);
}

class Starting : public ::testing::Test {
protected:
    void SetUp() override { RunPython("a.py", "print(1)", ""); }
};

// A declaration over two lines, with a default argument in braces, defines nothing.
std::string Declared(const std::vector<std::string>& Args = {},
                     const std::string& More = "");

#define ON_ANOTHER_SERVER(...)                                                                    \
    if (!OnServer()) {                                                                            \
        Twice(__VA_ARGS__);                                                                       \
        return;                                                                                   \
    }

#define QUIET_COPY(A, B) MyConvert(A)

struct TUser {
    explicit TUser(std::string Script) : FScript(std::move(Script)) {}
    void Act()
    {
        const pid_t p = Spawn({"xdotool", "type", FScript}, {}, "out.txt");
        WaitExit(p);
    }
    std::string FScript;
};

struct TLooker {
    bool Looks() const { return true; }
};

void SaveTwice(const std::string& File)
{
    WriteWorkbookRange(File, "Run", {{"a"}});
    WriteWorkbookRange(File, "Run", {{"b"}});
}

} // namespace

TEST(Cases, Direct)
{
    EXPECT_EQ(Convert(Path("a")), "");
}

TEST(Cases, TwoDeep)
{
    Twice(Path("b"));
}

TEST(Cases, None)
{
    EXPECT_EQ(MyConvert(Path("c")), "c");
}

TEST_F(Starting, ByItsFixture)
{
}

TEST(Cases, Soffice)
{
    std::system("soffice --version");
}

TEST(Cases, ThroughASupportSource)
{
    EXPECT_NE(CommandOutput("echo x"), "");
}

TEST(Cases, ThroughAMacro)
{
    ON_ANOTHER_SERVER(Path("d"));
}

TEST(Cases, ThroughAMacroThatStartsNothing)
{
    EXPECT_EQ(QUIET_COPY(Path("e"), 1), "e");
}

TEST(Cases, ThroughAClassMember)
{
    TUser user("abc");
    user.Act();
}

TEST(Cases, ThroughAClassThatStartsNothing)
{
    EXPECT_TRUE(TLooker().Looks());
}

TEST(Cases, SavingIntoAWorkbook)
{
    SaveTwice(Path("f.xlsx"));
}
]==])
# Each filter's cases, sorted, checked against Want.
function(check_found filter want)
  string(REPLACE ":" ";" found "${filter}")
  list(SORT found)
  if(NOT found STREQUAL want)
    message(FATAL_ERROR "found \"${found}\", not \"${want}\"")
  endif()
endfunction()
zv_program_starting_cases(found ${WORK_DIR}/cases.cpp)
check_found("${found}" "Cases.Direct;Cases.SavingIntoAWorkbook;Cases.Soffice;Cases.ThroughAClassMember;Cases.ThroughAMacro;\
Cases.ThroughASupportSource;Cases.TwoDeep;Starting.ByItsFixture")
zv_program_starting_cases(found ${WORK_DIR}/cases.cpp STARTS "${ZV_SPREADSHEET_STARTS}")
check_found("${found}" "Cases.Direct;Cases.SavingIntoAWorkbook;Cases.Soffice;Cases.ThroughAMacro;Cases.TwoDeep")
message(STATUS "the cases that start a program are found, and those that do not are not")
