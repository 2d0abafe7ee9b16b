// The document tree in one include: nodes, handles, containers, factories, text and XML forms.
#pragma once

#include "tree/factories.h"
#include "tree/multi_node.h"
#include "tree/node.h"
#include "tree/node_ref.h"
#include "tree/text_parser.h"
#include "tree/text_writer.h"
#include "tree/xml_writer.h"
