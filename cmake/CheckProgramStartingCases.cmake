# Checks zv_program_starting_cases (ProgramStartingCases.cmake), which gives the cases that start
# another program the long time-out: on a source whose cases start one directly, through helpers
# at any depth (tests/support's sources' too), through their fixture, and on cases that do not.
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
]==])
zv_program_starting_cases(found ${WORK_DIR}/cases.cpp)
string(REPLACE ":" ";" found "${found}")
list(SORT found)
set(want "Cases.Direct;Cases.Soffice;Cases.ThroughASupportSource;Cases.TwoDeep;Starting.ByItsFixture")
if(NOT found STREQUAL want)
  message(FATAL_ERROR "found \"${found}\", not \"${want}\"")
endif()
message(STATUS "the cases that start a program are found, and those that do not are not")
