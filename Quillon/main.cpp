#include "Quillon/QuillonApplication.h"
#include "Quillon/host/AppHost.h"

int main(int argc, char** argv)
{
    quillon::QuillonApplication application(quillon::QuillonApplication::runningIdentity());
    quillon::AppHost::run(application, argc, argv);
}
