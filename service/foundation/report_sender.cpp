#include "service/foundation/report_sender.h"

void ReportSender::Start() {}
