#pragma once

#include <QStringView>

// The identity of the invoicing firm, printed on every invoice. Fixed for the build.
namespace IssuerSettings {

// Named in the place-and-date line.
inline constexpr QStringView city = u"Lyon";

// Where partners pay: twelve lines, each but the last ending in a space and a line break.
inline constexpr QStringView paymentBlock = u"Adresse de paiement de la Facture \n"
                                            u"Compte: VANTELCO SA \n"
                                            u"12 rue des Tisserands, 69002 Lyon, France \n"
                                            u"Nom de la Banque: Banque Rhodanienne de Commerce \n"
                                            u"8 quai des Célestins \n"
                                            u"69002 Lyon, France \n"
                                            u"Code Banque: 30471 \n"
                                            u"Code Guichet: 00218 \n"
                                            u"N° Cpte: 00061420853 \n"
                                            u"Clé RIB: 36 \n"
                                            u"Swift code: BRDCFRPPLYO \n"
                                            u"IBAN:FR76 3047 1002 1800 0614 2085 336";

// The signatory's name and, on the next line, function.
inline constexpr QStringView signatoryBlock = u"Hélène Marchetti \nDirectrice Administrative et Financière";

// The firm's legal identity, items separated by " - ".
inline constexpr QStringView legalFooter =
    u"VANTELCO SA, société anonyme à conseil d'administration - Siège social: 12 rue des Tisserands, 69002 Lyon, "
    u"France - Tél: +33 4 72 00 00 00 - www.vantelco.example - Capital social: 48 000 000 EUR - "
    u"Comptes bancaires: Banque Rhodanienne de Commerce FR76 3047 1002 1800 0614 2085 336, "
    u"Crédit Lyonnais des Entreprises FR76 3000 2004 5600 0078 1234 521 - RCS Lyon B 000 000 000 - "
    u"N° TVA intracommunautaire: FR00 000000000 - Centre des impôts: SIE Lyon 2e arrondissement - "
    u"Régime d'imposition: réel normal";

} // namespace IssuerSettings
