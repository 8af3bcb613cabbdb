#!/usr/bin/env python3
"""Writes metar.tsv from Debian's weather-util-data station list.

Run by hand once (the build never downloads nor regenerates anything):
    python3 resources/referencia/generar_metar.py resources/referencia/metar.tsv
The file given is replaced only once the whole list has been read; without one, it goes to
standard output.
Countries are ISO 3166 alpha-2 codes, the CODIGO of clipais.tsv.
"""
import gzip
import math
import os
import re
import sys

ESTACIONES = "/usr/share/weather-util/stations.gz"

# English country names of the station list, by ISO code.
NOMBRES = {
    "Afghanistan": "AF", "Albania": "AL", "Algeria": "DZ", "Angola": "AO", "Anguilla": "AI",
    "Antarctica": "AQ", "Antigua And Barbuda": "AG", "Argentina": "AR", "Armenia": "AM",
    "Aruba": "AW", "Australia": "AU", "Austria": "AT", "Azerbaijan": "AZ", "Bahamas, The": "BS",
    "Bahrain": "BH", "Bangladesh": "BD", "Barbados": "BB", "Belarus": "BY", "Belgium": "BE",
    "Belize": "BZ", "Benin": "BJ", "Bermuda": "BM", "Bhutan": "BT", "Bolivia": "BO",
    "Bosnia And Herzegovina": "BA", "Botswana": "BW", "Brazil": "BR",
    "British Indian Ocean Territory": "IO", "British Virgin Islands": "VG", "Brunei": "BN",
    "Bulgaria": "BG", "Burkina Faso": "BF", "Burundi": "BI", "Cambodia": "KH", "Cameroon": "CM",
    "Canada": "CA", "Cape Verde": "CV", "Cayman Islands": "KY", "Central African Republic": "CF",
    "Chad": "TD", "Chile": "CL", "China": "CN", "Christmas Island": "CX", "Colombia": "CO",
    "Comoros": "KM", "Congo, Democratic Republic Of The": "CD", "Congo, Republic Of The": "CG",
    "Cook Islands": "CK", "Costa Rica": "CR", "Cote D'Ivoire": "CI", "Croatia": "HR", "Cuba": "CU",
    "Cyprus": "CY", "Czech Republic": "CZ", "Denmark": "DK", "Djibouti": "DJ", "Dominica": "DM",
    "Dominican Republic": "DO", "Ecuador": "EC", "Egypt": "EG", "El Salvador": "SV",
    "Equatorial Guinea": "GQ", "Estonia": "EE", "Ethiopia": "ET", "Fiji": "FJ", "Finland": "FI",
    "France": "FR", "French Guiana": "GF", "French Polynesia": "PF", "Gabon": "GA",
    "Gambia, The": "GM", "Germany": "DE", "Ghana": "GH", "Gibraltar": "GI", "Greece": "GR",
    "Greenland": "GL", "Grenada": "GD", "Guadeloupe": "GP", "Guatemala": "GT", "Guinea": "GN",
    "Guinea-Bissau": "GW", "Guyana": "GY", "Haiti": "HT", "Honduras": "HN", "Hong Kong": "HK",
    "Hungary": "HU", "Iceland": "IS", "India": "IN", "Indonesia": "ID", "Iran": "IR",
    "Ireland": "IE", "Islas Malvinas": "FK", "Israel": "IL", "Italy": "IT", "Jamaica": "JM",
    "Japan": "JP", "Jordan": "JO", "Kazakhstan": "KZ", "Kenya": "KE", "Kiribati": "KI",
    "Korea, South": "KR", "Kuwait": "KW", "Laos": "LA", "Latvia": "LV", "Lebanon": "LB",
    "Lesotho": "LS", "Liberia": "LR", "Libya": "LY", "Lithuania": "LT", "Luxembourg": "LU",
    "Macau": "MO", "Macedonia, The Republic Of": "MK", "Madagascar": "MG", "Malawi": "MW",
    "Malaysia": "MY", "Maldives": "MV", "Mali": "ML", "Malta": "MT", "Marshall Islands": "MH",
    "Martinique": "MQ", "Mauritania": "MR", "Mauritius": "MU", "Mexico": "MX",
    "Micronesia, Federated States Of": "FM", "Moldova": "MD", "Mongolia": "MN", "Morocco": "MA",
    "Mozambique": "MZ", "Myanmar": "MM", "Namibia": "NA", "Nepal": "NP", "Netherlands": "NL",
    "New Caledonia": "NC", "New Zealand": "NZ", "Nicaragua": "NI", "Niger": "NE",
    "Nigeria": "NG", "Norway": "NO", "Oman": "OM", "Pakistan": "PK", "Palau": "PW",
    "Panama": "PA", "Papua New Guinea": "PG", "Paraguay": "PY", "Peru": "PE",
    "Philippines": "PH", "Poland": "PL", "Portugal": "PT", "Qatar": "QA", "Reunion": "RE",
    "Romania": "RO", "Russia": "RU", "Rwanda": "RW", "Saint Helena": "SH",
    "Saint Kitts And Nevis": "KN", "Saint Lucia": "LC", "Saint Pierre And Miquelon": "PM",
    "Samoa": "WS", "Sao Tome And Principe": "ST", "Saudi Arabia": "SA", "Senegal": "SN",
    "Seychelles": "SC", "Sierra Leone": "SL", "Singapore": "SG", "Slovakia": "SK",
    "Slovenia": "SI", "Solomon Islands": "SB", "Somalia": "SO", "South Africa": "ZA",
    "South Georgia And The Islands": "GS", "Spain": "ES", "Sri Lanka": "LK", "Sudan": "SD",
    "Suriname": "SR", "Swaziland": "SZ", "Sweden": "SE", "Switzerland": "CH", "Syria": "SY",
    "Taiwan": "TW", "Tajikistan": "TJ", "Tanzania": "TZ", "Thailand": "TH", "Togo": "TG",
    "Tonga": "TO", "Trinidad And Tobago": "TT", "Tunisia": "TN", "Turkey": "TR",
    "Turkmenistan": "TM", "Turks And Caicos Islands": "TC", "Tuvalu": "TV", "Uganda": "UG",
    "United Arab Emirates": "AE", "United Kingdom": "GB", "United States": "US",
    "United States of America": "US", "United States Of America": "US",
    "United States Minor Outlying Islands": "UM", "Uruguay": "UY", "Uzbekistan": "UZ",
    "Vanuatu": "VU", "Venezuela": "VE", "Vietnam": "VN", "Virgin Islands": "VI", "Yemen": "YE",
    "Zambia": "ZM", "Zimbabwe": "ZW", "Netherlands Antilles": "CW",
}

# Station lists that name countries that no longer exist.
POR_ESTACION = {
    "LYBE": "RS", "LYNI": "RS", "LYVR": "RS", "LYPG": "ME", "LYTV": "ME",
    "TNCB": "BQ", "TNCE": "BQ", "TNCC": "CW", "TNCM": "SX",
}


# Spanish stations by their Spanish names; Castellón is missing from the list.
ESPANA = {
    "GCFV": "Fuerteventura", "GCGM": "La Gomera", "GCHI": "El Hierro", "GCLA": "La Palma",
    "GCLP": "Gran Canaria", "GCRR": "Lanzarote", "GCTS": "Tenerife Sur",
    "GCXO": "Tenerife Norte / Los Rodeos", "GECE": "Ceuta / Helipuerto", "GEML": "Melilla",
    "LEAB": "Albacete / Los Llanos", "LEAG": "Algeciras / Helipuerto",
    "LEAL": "Alicante / El Altet", "LEAM": "Almería", "LEAO": "Almagro / Base de helicópteros",
    "LEAS": "Asturias / Avilés", "LEBA": "Córdoba", "LEBB": "Bilbao / Sondika",
    "LEBG": "Burgos / Villafría", "LEBL": "Barcelona / El Prat",
    "LEBT": "Valencia / Base aérea de Bétera", "LEBZ": "Badajoz / Talavera la Real",
    "LECH": "Calamocha", "LECO": "A Coruña / Alvedro", "LECV": "Madrid / Colmenar Viejo",
    "LEDA": "Lleida / Alguaire", "LEEC": "Sevilla / Base aérea de El Copero",
    "LEGA": "Granada / Armilla", "LEGE": "Girona / Costa Brava", "LEGR": "Granada / Jaén",
    "LEGT": "Madrid / Getafe", "LEHC": "Huesca / Pirineos", "LEIB": "Ibiza",
    "LEJR": "Jerez de la Frontera", "LELC": "Murcia / San Javier", "LELL": "Sabadell",
    "LELN": "León / Virgen del Camino", "LELO": "Logroño / Agoncillo",
    "LEMD": "Madrid / Barajas", "LEMG": "Málaga / Costa del Sol", "LEMH": "Menorca / Mahón",
    "LEMI": "Murcia / Corvera", "LEMO": "Morón de la Frontera",
    "LEPA": "Palma de Mallorca / Son Sant Joan", "LEPP": "Pamplona / Noáin",
    "LERI": "Murcia / Alcantarilla", "LERL": "Ciudad Real", "LERS": "Reus", "LERT": "Rota",
    "LESA": "Salamanca / Matacán", "LESB": "Palma de Mallorca / Son Bonet",
    "LESO": "San Sebastián / Hondarribia", "LEST": "Santiago de Compostela / Lavacolla",
    "LESU": "La Seu d'Urgell / Andorra", "LETL": "Teruel", "LETO": "Madrid / Torrejón",
    "LETU": "Ablitas", "LEVC": "Valencia / Manises", "LEVD": "Valladolid / Villanubla",
    "LEVS": "Madrid / Cuatro Vientos", "LEVT": "Vitoria / Foronda", "LEVX": "Vigo / Peinador",
    "LEXJ": "Santander / Seve Ballesteros", "LEZG": "Zaragoza", "LEZL": "Sevilla / San Pablo",
}
OTRAS = [("ES", "Castellón", "LEDS", "40-13N", "000-04E", "")]


def grados(radianes, positivo, negativo, cifras):
    total = round(abs(math.degrees(radianes)) * 60)
    letra = positivo if radianes >= 0 else negativo
    return f"{total // 60:0{cifras}d}-{total % 60:02d}{letra}"


def estaciones():
    actual = {}
    with gzip.open(ESTACIONES, "rt", encoding="utf-8") as f:
        for linea in f:
            linea = linea.strip()
            m = re.fullmatch(r"\[(\w{4})\]", linea)
            if m:
                if actual:
                    yield actual
                actual = {"icao": m.group(1).upper()}
            elif " = " in linea and actual:
                clave, valor = linea.split(" = ", 1)
                actual[clave] = valor
    if actual:
        yield actual


def pais_y_lugar(icao, descripcion):
    partes = [p.strip() for p in descripcion.split(",")]
    if re.fullmatch(r"[A-Z]{2}", partes[-1]):
        # "Place, Town, Region, ES": region and code are dropped.
        pais = partes[-1]
        lugar = partes[:-2] if len(partes) > 2 else partes[:-1]
    else:
        pais, lugar = None, None
        for n in (2, 1):
            nombre = ", ".join(partes[-n:])
            if len(partes) > n and nombre in NOMBRES:
                pais, lugar = NOMBRES[nombre], partes[:-n]
                break
        if pais is None and icao in POR_ESTACION:
            pais, lugar = POR_ESTACION[icao], partes[:-1]
        if pais is None:
            raise SystemExit(f"{icao}: país desconocido en '{descripcion}'")
    return POR_ESTACION.get(icao, pais), ", ".join(lugar)


def main():
    if not os.path.exists(ESTACIONES):
        raise SystemExit(f"Falta {ESTACIONES}: apt-get install weather-util-data")
    filas = []
    for e in estaciones():
        descripcion = e.get("description", "")
        if e.get("location", "None") == "None" or descripcion.startswith("unknown station"):
            continue
        if not re.fullmatch(r"[A-Z0-9]{4}", e["icao"]):
            continue
        pais, lugar = pais_y_lugar(e["icao"], descripcion)
        lat, lon = (float(x) for x in e["location"].strip("()").split(","))
        lugar = " ".join(lugar.replace("\t", " ").split())[:80]
        if pais == "ES":
            lugar = ESPANA[e["icao"]]
        filas.append((pais, lugar, e["icao"], grados(lat, "N", "S", 2), grados(lon, "E", "W", 3), ""))
    filas.extend(OTRAS)
    filas.sort(key=lambda f: f[2])
    texto = "PAIS\tLUGAR\tICAO\tLatitud\tLongitud\tUpperAirElevation\n"
    texto += "".join("\t".join(f) + "\n" for f in filas)
    if len(sys.argv) < 2:
        sys.stdout.write(texto)
        return
    # A shell redirection would empty the table before a failed read.
    destino = sys.argv[1]
    temporal = destino + ".tmp"
    with open(temporal, "w", encoding="utf-8", newline="") as f:
        f.write(texto)
        f.flush()
        os.fsync(f.fileno())
    os.replace(temporal, destino)


if __name__ == "__main__":
    main()
