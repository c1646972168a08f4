# Included at the end of project() (CMAKE_PROJECT_blockedit_INCLUDE): this tree one patch version
# later, as the installer's upgrade tests need it. The tree reads only PROJECT_VERSION.
math(EXPR PROJECT_VERSION_PATCH "${PROJECT_VERSION_PATCH} + 1")
set(PROJECT_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
