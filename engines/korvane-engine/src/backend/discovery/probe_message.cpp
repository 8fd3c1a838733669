/*
 * Builds the WS-Discovery Probe as one SOAP 1.2 envelope held in a string, with the addressing
 * headers first and the requested device type in the body. It only formats text; sending is up to
 * the caller.
 */
#include "backend/discovery/probe_message.hpp"

namespace korvane::backend::discovery {

std::string build_probe_message(std::string_view message_id) {
  std::string text;
  text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  text += "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"\n";
  text += " xmlns:w=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\"\n";
  text += " xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"\n";
  text += " xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\">\n";
  text += " <e:Header>\n";
  text += "  <w:MessageID>";
  // The id is inserted without escaping, so it must contain no XML markup characters.
  text += message_id;
  text += "</w:MessageID>\n";
  text += "  <w:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</w:To>\n";
  text += "  <w:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</w:Action>\n";
  text += " </e:Header>\n";
  text += " <e:Body>\n";
  text += "  <d:Probe><d:Types>dn:NetworkVideoTransmitter</d:Types></d:Probe>\n";
  text += " </e:Body>\n";
  text += "</e:Envelope>";
  return text;
}

}  // namespace korvane::backend::discovery
