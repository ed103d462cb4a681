#pragma once

#include "platform/logcore/TaggedCategory.h"

// The firmware library's parts, each with the bracket tag its lines carry.
TC_DECLARE_TAGGED_CATEGORY(lcFirmware, "[FM]")
TC_DECLARE_TAGGED_CATEGORY(lcFirmwareDatabase, "[FM][FDB]")
TC_DECLARE_TAGGED_CATEGORY(lcFirmwareUtils, "[FM][FU]")
TC_DECLARE_TAGGED_CATEGORY(lcFirmwareRequest, "[FM][FR]")
TC_DECLARE_TAGGED_CATEGORY(lcFirmwareDownloads, "[FM][DM]")
TC_DECLARE_TAGGED_CATEGORY(lcFirmwareParser, "[FM][FP]")
TC_DECLARE_TAGGED_CATEGORY(lcDetachedFinder, "[DTCUPF]")
TC_DECLARE_TAGGED_CATEGORY(lcDetachedFinderHandler, "[DTCUPF][WORKER]")
TC_DECLARE_TAGGED_CATEGORY(lcEvcsUpdateFinder, "[EVCSUF]")
TC_DECLARE_TAGGED_CATEGORY(lcHttpUpload, "[HTTPUP][UPDATER]")
TC_DECLARE_TAGGED_CATEGORY(lcHttpUploadStation, "[HTTPUP][KXIF]")
TC_DECLARE_TAGGED_CATEGORY(lcSerialUpdater, "[KXIFVU]")
TC_DECLARE_TAGGED_CATEGORY(lcSerialUpdateRunner, "[KXIFUR]")
